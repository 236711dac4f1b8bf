/*
 * Turns pictures into mipmapped OpenGL textures on first use and hands back the same texture id
 * after that. Entries are keyed by the picture's address and hold it weakly, so the cache never
 * keeps a picture alive. Get therefore checks that an address still means the same picture, and
 * Collect frees the textures whose pictures are gone. Clear and the destructor delete textures
 * too, so the OpenGL context must still be current then.
 */
#include "platform/frontend/internal/GlTextures.h"

#include "platform/core/Log.h"
#include "platform/render/SurfaceTextures.h"

namespace br::frontend {

GlTextures::~GlTextures() {
    Clear();
}

GLuint GlTextures::Get(const std::shared_ptr<const Texture>& picture) {
    if (!picture) return 0;
    auto it = entries_.find(picture.get());
    if (it != entries_.end()) {
        // Same address, same live picture: reuse; a new picture at a freed address is uploaded anew.
        if (it->second.picture.lock() == picture) return it->second.id;
        if (it->second.id) glDeleteTextures(1, &it->second.id);
        entries_.erase(it);
    }
    Entry e;
    e.picture = picture;
    // Comes before the size and bytes are read, so the check and the upload work on what it leaves
    // behind.
    PaintPending(*picture);
    const Texture& t = *picture;
    // OpenGL reads width x height x 4 bytes from the bare pointer, so the buffer must match
    // exactly: 256x128 needs 131072 bytes.
    const bool sane = t.width > 0 && t.height > 0 && t.width <= 8192 && t.height <= 8192 &&
                      t.rgba.size() == static_cast<size_t>(t.width) * static_cast<size_t>(t.height) * 4;
    if (!sane) {
        Log::Warning("Front end: picture '" + t.name + "' is " + std::to_string(t.width) + "x" +
                     std::to_string(t.height) + " with " + std::to_string(t.rgba.size()) +
                     " bytes; drawn as a flat colour");
    } else {
        glGenTextures(1, &e.id);
        glBindTexture(GL_TEXTURE_2D, e.id);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     t.rgba.data());
        glGenerateMipmap(GL_TEXTURE_2D);
        // Nearest mip level: trilinear filtering costs Mesa's software rasteriser dearly.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    }
    // A rejected picture is stored too, with id 0, so its warning is logged once and not on every
    // frame.
    const GLuint id = e.id;
    entries_.emplace(picture.get(), std::move(e));
    return id;
}

void GlTextures::Collect() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.picture.expired()) {
            if (it->second.id) glDeleteTextures(1, &it->second.id);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

void GlTextures::Clear() {
    for (auto& [key, e] : entries_)
        if (e.id) glDeleteTextures(1, &e.id);
    entries_.clear();
}

}  // namespace br::frontend
