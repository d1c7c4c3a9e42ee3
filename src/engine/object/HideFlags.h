#pragma once

namespace gh {

// What the authoring tool and scene saving do with an object the program made for itself (flags;
// HideAndDontSave is hidden and never saved). The headless engine saves no scenes and lists no
// hierarchy; the flags are kept for what reads them.
enum class HideFlags {
    None = 0,
    HideInHierarchy = 1,
    HideInInspector = 2,
    DontSaveInEditor = 4,
    NotEditable = 8,
    DontSaveInBuild = 16,
    DontUnloadUnusedAsset = 32,
    DontSave = 52,
    HideAndDontSave = 61,
};

}  // namespace gh
