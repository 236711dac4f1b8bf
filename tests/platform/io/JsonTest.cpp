// Bounded JSON parsing, checked field readers, the deterministic writer and SHA-256.
#include <gtest/gtest.h>

#include <cstdio>

#include "platform/io/Digest.h"
#include "platform/io/Json.h"

using namespace br;

TEST(Json, ParseRefusesWithTheReason) {
    // Small enough to cross by hand. The first case is 72 bytes of otherwise valid JSON, so only
    // its size can be refused. Depth counts arrays and objects alike, the outermost as level 1:
    // "within limits" reaches exactly 3, while both deep cases reach 5.
    const JsonLimits limits{.maxBytes = 64, .maxDepth = 3};
    struct Case {
        const char* name;
        std::string text;
        JsonFailure failure;
        // Looked for as a part of the error. An empty reason is found in any text, so the accepted
        // case says nothing about the error string.
        const char* reason;
    } cases[] = {
        {"too large", "[" + std::string(70, ' ') + "]", JsonFailure::TooLarge, "larger than 64 bytes"},
        {"not JSON", "{\"a\": ", JsonFailure::Malformed, "not valid JSON"},
        {"trailing text", "{} x", JsonFailure::Malformed, "not valid JSON"},
        {"empty", "", JsonFailure::Malformed, "not valid JSON"},
        {"too deep", "[[[[[1]]]]]", JsonFailure::TooDeep, "nested deeper than 3 levels"},
        {"deep objects", R"({"a":{"b":{"c":{"d":{}}}}})", JsonFailure::TooDeep, "nested deeper"},
        {"within limits", R"({"a":{"b":[1]}})", JsonFailure::None, ""},
    };
    for (const Case& c : cases) {
        JsonParseResult r = ParseJson(c.text, limits);
        EXPECT_EQ(r.failure, c.failure) << c.name;
        EXPECT_EQ(static_cast<bool>(r), c.failure == JsonFailure::None) << c.name;
        EXPECT_NE(r.error.find(c.reason), std::string::npos) << c.name << ": " << r.error;
    }
}

TEST(Json, ValueOutlivesItsResultAndLooksUpSafely) {
    // Declared outside the block so that the parse result is gone before the lookups; the copied
    // value has to keep what it needs alive.
    JsonValue v;
    {
        JsonParseResult r = ParseJson(R"({"list": [true, "x"], "dup": 1, "dup": 2})", {});
        ASSERT_TRUE(r);
        v = r.value;
    }
    EXPECT_EQ(v["list"].Size(), 2u);
    EXPECT_EQ(v["list"].At(1).AsString(), "x");
    // Index 2 is one past the end. A bad index, an unknown key and a key asked of an array all
    // give a missing value, which can itself be looked into, so a chain needs no check at each
    // step.
    EXPECT_TRUE(v["list"].At(2).IsMissing());
    EXPECT_TRUE(v["none"]["deeper"].IsMissing());
    EXPECT_TRUE(v["list"]["key"].IsMissing());
    EXPECT_EQ(v["dup"].AsInt64(), 2);  // the last duplicate counts
    // The element is true, and a boolean is not converted to 1: the result is empty.
    EXPECT_FALSE(v["list"].At(0).AsInt64());
}

TEST(Json, FieldReadersCheckTypeAndRange) {
    struct Case {
        // Pasted unquoted into the object, so a JSON string has to bring its own quotes.
        const char* member;  // the text of "v"
        // The written form decides what is whole: 1.0 and 1e10 are refused for their point or
        // exponent, whereas 18446744073709551615 is whole but too large. The accepted rows include
        // both ends of the 32-bit range.
        const char* int32;   // expected error of Int32, "" for a value read
        // The largest float is about 3.4e38, so 3e38 is read and 1e39 is out of range. Integers
        // beyond 32 bits are fine here.
        const char* flt;     // the same for Float
    } cases[] = {
        {"7", "", ""},
        {"-2147483648", "", ""},
        {"2147483647", "", ""},
        {"2147483648", "\"v\" is out of range", ""},
        {"-2147483649", "\"v\" is out of range", ""},
        {"18446744073709551615", "\"v\" is out of range", ""},
        {"1e10", "\"v\" is not a whole number", ""},
        {"1.0", "\"v\" is not a whole number", ""},
        {"3e38", "\"v\" is not a whole number", ""},
        {"1e39", "\"v\" is not a whole number", "\"v\" is out of range"},
        {"\"7\"", "\"v\" is not a whole number", "\"v\" is not a number"},
        {"true", "\"v\" is not a whole number", "\"v\" is not a number"},
        {"null", "\"v\" is not a whole number", "\"v\" is not a number"},
    };
    for (const Case& c : cases) {
        JsonParseResult r = ParseJson(std::string("{\"v\": ") + c.member + "}", {});
        ASSERT_TRUE(r) << c.member;
        // No row holds 99, so finding it afterwards proves that nothing was stored.
        std::int32_t i = 99;
        JsonFields fi(r.value);
        fi.Int32("v", i);
        EXPECT_EQ(fi.error(), c.int32) << c.member;
        if (*c.int32) {
            EXPECT_EQ(i, 99) << c.member << ": a refused value leaves the target";
        }
        float f = 99;
        // A fresh reader, because a failure of the Int32 read would stick to the first one and
        // hide the result of this read.
        JsonFields ff(r.value);
        ff.Float("v", f);
        EXPECT_EQ(ff.error(), c.flt) << c.member;
    }
}

TEST(Json, FieldChainKeepsTheFirstFailureAndSkipsAbsentMembers) {
    JsonParseResult r =
        ParseJson(R"({"n": 3, "flags": [true, false], "bad": [true, 1], "s": "t", "names": ["a"]})", {});
    ASSERT_TRUE(r);
    // An absent member is no error and leaves its target alone: an optional stays empty, and a
    // plain variable such as missing keeps its default.
    std::optional<std::int32_t> n, absent;
    std::optional<std::vector<bool>> flags;
    std::vector<bool> bad{true};
    std::string s = "keep", missing = "keep";
    std::vector<std::string> names;
    bool b = true;
    // The prefix goes in front of the member's name in errors, giving "Top.bad" below.
    JsonFields f(r.value, "Top.");
    f.Int32("n", n).Int32("absent", absent).BoolArray("flags", flags).Text("s", s).Text("missing", missing);
    f.TextArray("names", names);
    EXPECT_TRUE(f) << f.error();
    EXPECT_EQ(n, 3);
    EXPECT_FALSE(absent);
    EXPECT_EQ(flags, (std::vector<bool>{true, false}));
    EXPECT_EQ(s, "t");
    EXPECT_EQ(missing, "keep");
    EXPECT_EQ(names, std::vector<std::string>{"a"});
    // Three failures in a row: a number among booleans, a string read as a boolean, and one
    // reported by the caller. The error has to stay that of the first, and bad and b keep their
    // values.
    f.BoolArray("bad", bad).Bool("s", b).Fail("n", "is odd");
    EXPECT_FALSE(f);
    EXPECT_EQ(f.error(), "\"Top.bad\" holds a value that is not true or false");
    EXPECT_EQ(bad, std::vector<bool>{true});
    EXPECT_TRUE(b);
}

TEST(Json, WriterIsPrettyPrintedInOrderAndReplacesBadUtf8) {
    JsonObjectWriter w;
    // "z" goes in before "a" to show that members keep the order of the calls and are not sorted.
    w.Int("z", -5).Bool("a", false).BoolArray("flags", {true, false}).BoolArray("none", {});
    // The byte 0xFF can never occur in UTF-8. It comes out as U+FFFD, the three bytes EF BF BD,
    // while the quote is escaped in the usual way.
    w.Text("t", "a\"b\xff").TextArray("list", {"x"});
    EXPECT_EQ(
        w.Dump(4),
        "{\n    \"z\": -5,\n    \"a\": false,\n    \"flags\": [\n        true,\n        false\n    ],\n"
        "    \"none\": [],\n    \"t\": \"a\\\"b\xEF\xBF\xBD\",\n    \"list\": [\n        \"x\"\n    ]\n}");
    JsonObjectWriter small;
    EXPECT_EQ(small.Text("consent", "granted").Dump(2), "{\n  \"consent\": \"granted\"\n}");
}

TEST(Digest, Sha256KnownVectors) {
    auto hex = [](std::string_view data) {
        std::string out;
        char two[3];
        // Kept in a named variable because the loop walks a reference into it; value() of a
        // temporary could leave that reference dangling. If there is no digest, value() throws and
        // the test fails.
        const std::optional<Sha256Digest> digest = Sha256(data);
        for (std::uint8_t b : digest.value()) {
            // Two digits and the closing NUL fill the buffer. The zero padding keeps a byte such
            // as 0x01 at two characters, so 32 bytes give 64.
            std::snprintf(two, sizeof two, "%02x", b);
            out += two;
        }
        return out;
    };
    EXPECT_EQ(hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}
