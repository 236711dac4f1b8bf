#pragma once
// OpenGL textures of the pictures the scene and the UI show, uploaded on first use and freed
// once the picture is gone. Needs the window's GL context to be current.
#include <GL/glew.h>

#include <memory>
#include <unordered_map>

#include "platform/ui/Ui.h"

namespace br::frontend {

class GlTextures {
public:
    GlTextures() = default;
    GlTextures(const GlTextures&) = delete;
    GlTextures& operator=(const GlTextures&) = delete;
    ~GlTextures();

    // The texture of a picture, or 0 when it is null or malformed (drawn as a flat colour; a
    // malformed picture is logged once).
    GLuint Get(const std::shared_ptr<const Texture>& picture);
    // Frees the textures of pictures nobody holds any more.
    void Collect();
    void Clear();
    size_t size() const { return entries_.size(); }

private:
    struct Entry {
        std::weak_ptr<const Texture> picture;
        GLuint id = 0;
    };
    std::unordered_map<const Texture*, Entry> entries_;
};

}  // namespace br::frontend
