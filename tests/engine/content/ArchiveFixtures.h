#pragma once
#include <string>

#include "ArchivePacker.h"
#include "engine/render/Texture2D.h"

namespace gh::test {

// A w x h PNG whose pixel (x, y) is (x, y, 50, 255).
inline std::string MakePng(int w, int h) {
    auto* t = new Texture2D(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            t->SetPixel32(x, y, Color32(static_cast<uint8_t>(x), static_cast<uint8_t>(y), 50, 255));
    std::string png = t->EncodeToPNG();
    Object::DestroyImmediate(t);
    return png;
}

inline std::string TemplateJson(const std::string& rootName, const std::string& components = "[]") {
    return R"({"format": "gamehost.template/1", "root": {"name": ")" + rootName +
           R"(", "children": [{"name": "Child"}], "components": )" + components + "}}";
}

// The archive of the first scenario: a template, a 64x32 texture with two sprites of it, a text.
inline ArchivePacker SamplePacker() {
    ArchivePacker p;
    p.AddTemplate("UILogin", TemplateJson("UILogin"));
    p.AddTexture("atlas", MakePng(64, 32));
    p.AddSprite("btn_ok", "atlas.png", Rect(0, 0, 32, 32), {0.5f, 0.5f}, {1, 2, 3, 4});
    p.AddSprite("btn_cancel", "atlas.png", Rect(32, 0, 32, 16), {0, 1});
    p.AddText("notes", "hello");
    return p;
}

// A one-text archive, told apart by its text.
inline std::string TextArchive(const std::string& name, const std::string& text) {
    ArchivePacker p;
    p.AddText(name, text);
    return p.Build();
}

}  // namespace gh::test
