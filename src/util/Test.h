#pragma once
#include <string>

#include "engine/object/Ref.h"
#include "engine/scene/Behaviour.h"

namespace gh {

class Text;

// The developers' test component: tries packed-asset loading from two fixed archive files of a
// developer's machine, and a number shortener for large values. No code creates it or publishes it; it
// acts only when a scene carries it.
//
// When it starts it loads the archive at `ArchivePath` ("Failed to load archive!" when it cannot),
// instantiates its first scene-object asset and unloads the archive, keeping what was loaded; then it
// loads the manifest archive at `ManifestPath` from its bytes, takes its "ArchiveManifest" and logs every
// archive name the manifest lists, each followed by one "--->" line per dependency.
class Test : public Behaviour {
    GH_OBJECT(Test, Behaviour)
public:
    // The two developer files (tests point them elsewhere).
    static inline std::string ArchivePath = "/home/developer/gamehost/AssetBundles/ui/uilogin";
    static inline std::string ManifestPath = "/home/developer/gamehost/AssetBundles/StreamingAssets";

    // A text of the scene; nothing reads it.
    Ref<Text> t;

    template <class B>
    static void Reflect(B& r) {
        r.Field("t", &Test::t).Method("OnClickBtn", &Test::OnClickBtn);
    }

    void Start() override;
    // Logs "OnClickBtn:" followed by the real time since start-up, as a 32-bit float's text.
    void OnClickBtn();

    // A number in at most about six characters: "???" for NaN; below 1000 the whole part (two
    // truncated decimals below 1); from 1000 three significant digits cut (not rounded) to two
    // decimals and a suffix per thousand: K, M, B, T, then "aa" .. "zz" (1e15 gives "1.00aa"); from 1e93,
    // and for infinities, three significant digits in exponent form ("1E+93").
    static std::string ShowDoubleInShortString(double iValue);
};

}  // namespace gh
