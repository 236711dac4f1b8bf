/*
 * Keeps one record in memory and mirrors it to a JSON file, with room for one pending record and
 * the hash that decides its fate. The first Instance() call loads the file, settles a pending
 * record against the save file's hash and sets the chosen vehicle. Later changes go through Write,
 * which rebuilds the whole file from memory, so anything not held or passed there disappears from
 * disk. A paid change calls WritePending, then the caller writes the save file, then CommitPending
 * or DropPending follows.
 */
#include "session/Belongings.h"

#include <cctype>
#include <exception>
#include <optional>

#include "platform/core/Log.h"
#include "platform/core/PerEngine.h"
#include "platform/io/Application.h"
#include "platform/io/Files.h"
#include "platform/io/Json.h"
#include "session/GameManager.h"
#include "session/SaveFileCodec.h"
#include "session/SaveLoadManager.h"

namespace br {
namespace {

constexpr std::size_t kMaxBytes = 16 * 1024;
// A longer list refuses the whole file, while a name over kMaxPaintName costs only that one paint.
constexpr std::size_t kMaxPaints = 64;
constexpr std::size_t kMaxPaintName = 32;
constexpr int kBadFilesKept = 3;

// The file's contents before settlement. The hash has a meaning only when pending is set.
struct Loaded {
    Belongings::Record record;
    std::optional<Belongings::Record> pending;
    std::string pendingHash;
};

// A member's name: "chosenVehicle", or with the prefix "pending", "pendingChosenVehicle".
std::string Key(const std::string& prefix, const char* name) {
    std::string k = prefix + name;
    if (!prefix.empty())
        k[prefix.size()] = static_cast<char>(std::toupper(static_cast<unsigned char>(k[prefix.size()])));
    return k;
}

// Reads one record from members named with `prefix` ("" or "pending"); false with the reason.
bool ReadRecord(const JsonValue& doc, const std::string& prefix, Belongings::Record& out,
                std::string* error) {
    auto key = [&](const char* name) { return Key(prefix, name); };
    JsonFields f(doc);
    f.Int32(key("chosenVehicle"), out.chosenVehicle)
        .TextArray(key("paint"), out.paint)
        .Int32(key("extraTime"), out.extraTime);
    if (!f) {
        *error = f.error();
        return false;
    }
    if (out.paint.size() > kMaxPaints) {
        *error = "\"" + key("paint") + "\" lists more than " + std::to_string(kMaxPaints) + " vehicles";
        return false;
    }
    // An overlong name is blanked, not erased: positions stand for vehicles, and removing an entry
    // would shift every later paint to the wrong one.
    for (std::string& p : out.paint)
        if (p.size() > kMaxPaintName) p.clear();
    if (out.chosenVehicle < 1) {
        Log::Warning("Belongings: chosen vehicle " + std::to_string(out.chosenVehicle) +
                     " is not a vehicle; the first one is chosen");
        out.chosenVehicle = 1;
    }
    if (out.extraTime < 0) {
        Log::Warning("Belongings: banked extra time " + std::to_string(out.extraTime) + " is read as 0");
        out.extraTime = 0;
    }
    return true;
}

std::optional<Loaded> Parse(const std::string& text, std::string* error) {
    JsonParseResult doc = ParseJson(text, {.maxBytes = kMaxBytes, .maxDepth = 4});
    if (!doc) {
        *error = doc.error;
        return std::nullopt;
    }
    if (!doc.value.IsObject()) {
        *error = "not a JSON object";
        return std::nullopt;
    }
    Loaded out;
    if (!ReadRecord(doc.value, "", out.record, error)) return std::nullopt;
    // The hash marks a pending purchase. Without a text under this key, other pending members are
    // ignored.
    if (std::optional<std::string> hash = doc.value["pendingSaveHash"].AsString()) {
        Belongings::Record pending;
        // A pending record of the wrong shape refuses the whole file, even though the current
        // record was read without trouble.
        if (!ReadRecord(doc.value, "pending", pending, error)) return std::nullopt;
        out.pending = pending;
        out.pendingHash = *hash;
    }
    return out;
}

void WriteRecord(JsonObjectWriter& w, const std::string& prefix, const Belongings::Record& r) {
    auto key = [&](const char* name) { return Key(prefix, name); };
    w.Int(key("chosenVehicle"), r.chosenVehicle)
        .TextArray(key("paint"), r.paint)
        .Int(key("extraTime"), r.extraTime);
}

// The integrity hash the save file on disk carries now: empty when it has none, nothing when the
// file is there but cannot be read (no verdict possible this run).
std::optional<std::string> SaveFileHashOnDisk() {
    const ReadResult read = Files::Read(SaveLoadManager::GetFilePath(), kMaxSaveFileBytes);
    if (read.status == ReadStatus::Failed || read.status == ReadStatus::NotRegular) return std::nullopt;
    // A missing file lands here and counts as having no hash, which is a verdict: a pending
    // purchase is then dropped, not kept waiting. A file that does not parse ends the same way
    // below.
    if (!read) return std::string();
    std::optional<SaveFileMembers> members = ParseSaveFile(read.data);
    return members && members->hashedSaveData ? *members->hashedSaveData : std::string();
}

}  // namespace

Belongings& Belongings::Instance() {
    return PerEngine<Belongings>([] {
        Belongings b;
        b.LoadAndSettle();
        return b;
    });
}

std::string Belongings::GetFilePath() {
    return Files::Join(Application::persistentDataPath(), kFileName);
}

std::string Belongings::PaintOf(std::int32_t vehicle) const {
    // The list reaches only as far as the last vehicle painted, so a position past its end is
    // normal and means no paint. Positions count from 0, unlike chosenVehicle.
    if (vehicle < 0 || static_cast<size_t>(vehicle) >= record_.paint.size()) return {};
    return record_.paint[static_cast<size_t>(vehicle)];
}

void Belongings::LoadAndSettle() {
    try {
        const std::string path = GetFilePath();
        const ReadResult read = Files::Read(path, kMaxBytes);
        // The early returns in this method also skip the last step, so CurrentPlayer keeps the
        // value it had.
        if (read.status == ReadStatus::Missing) return;
        // Too large is a verdict on the contents, so that case goes on to be moved aside like a
        // file that does not parse.
        if (!read && read.status != ReadStatus::TooLarge) {
            // Not a verdict on the file: keep it for a later run.
            Log::Error("Belongings: " + path + " could not be read (" + read.error + "); defaults this run");
            return;
        }
        // Starts with the read error because a file that is too large skips Parse, and the warning
        // below still needs a reason.
        std::string error = read.error;
        std::optional<Loaded> loaded = read ? Parse(read.data, &error) : std::nullopt;
        if (!loaded) {
            std::string aside;
            const FileResult moved = Files::MoveAside(path, kBadFilesKept, &aside);
            Log::Warning("Belongings: " + path + " is not a valid record (" + error + "); " +
                         (moved ? "kept as " + aside : "left as it is") + ", defaults are used");
            return;
        }
        // This is the state before the purchase, so dropping the pending record later needs no
        // undoing.
        record_ = loaded->record;
        if (loaded->pending) {
            const std::optional<std::string> onDisk = SaveFileHashOnDisk();
            if (!onDisk) {
                // Settled in a run that can read the save file; kept in every write until then.
                unsettled_ = loaded->pending;
                unsettledHash_ = loaded->pendingHash;
                Log::Warning("Belongings: an interrupted purchase waits until the save file can be read");
            } else if (!loaded->pendingHash.empty() && loaded->pendingHash == *onDisk) {
                // An empty pending hash does not count as a match: a save file without a hash also
                // reads as empty, and two empty texts would pass for a payment.
                record_ = *loaded->pending;
                Log::Info("Belongings: the purchase interrupted last time was paid for; it is kept");
            } else {
                Log::Info("Belongings: the purchase interrupted last time was not paid for; it is dropped");
            }
            // Rewrites the file without its pending part. With no verdict the write is skipped,
            // and the file on disk keeps the purchase as it was.
            if (onDisk && !Write(nullptr, {}))
                Log::Warning("Belongings: the settled purchase is settled again next run");
        }
        // Comes after settlement, because a purchase taken above replaces the whole record, chosen
        // vehicle included.
        GameManager::Instance().CurrentPlayer = record_.chosenVehicle;
    } catch (const std::exception& e) {
        Log::Error(std::string("Belongings could not be loaded: ") + e.what());
    }
}

// Reads record_ but does not alter it, so a failed write leaves memory as the caller set it.
// Standard exceptions also end as false, giving callers one kind of failure to handle.
bool Belongings::Write(const Record* pending, const std::string& pendingHash) {
    try {
        JsonObjectWriter w;
        WriteRecord(w, "", record_);
        if (pending) {
            WriteRecord(w, "pending", *pending);
            w.Text("pendingSaveHash", pendingHash);
        } else if (unsettled_) {
            WriteRecord(w, "pending", *unsettled_);
            w.Text("pendingSaveHash", unsettledHash_);
        }
        const FileResult written = Files::WriteAtomic(GetFilePath(), w.Dump(4));
        if (!written) Log::Error("Belongings were not written: " + written.error);
        return written.ok;
    } catch (const std::exception& e) {
        Log::Error(std::string("Belongings were not written: ") + e.what());
    }
    return false;
}

bool Belongings::Change(const std::function<void(Record&)>& edit) {
    // The edit can run twice, on two different records, so it must work from the record it is
    // given and not count on a single call. Spending 2 banked purchases takes 2 from each.
    edit(record_);
    // An earlier run's purchase, once settled, must not undo this run's choices.
    if (unsettled_) edit(*unsettled_);
    return Write(nullptr, {});
}

// Leaves record_ alone: the purchase counts in this run only after CommitPending, so a save file
// that fails to write needs no rollback here.
bool Belongings::WritePending(const Record& after, const std::string& expectedSaveHash) {
    return Write(&after, expectedSaveHash);
}

void Belongings::CommitPending(const Record& after) {
    // Set before the write, so this run keeps the purchase even if the write fails.
    record_ = after;
    if (!Write(nullptr, {})) Log::Warning("Belongings: the purchase is recorded at the next launch");
}

void Belongings::DropPending() {
    (void)Write(nullptr, {});
}

}  // namespace br
