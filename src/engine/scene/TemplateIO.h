#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace gh {

class Object;
class SceneObject;
struct TypeInfo;

// Templates and scenes as JSON (format "gamehost.template/1"): a template has one "root", a scene a
// list of "roots". Loading a template builds an inactive asset-space tree and runs no hook; loading a
// scene builds its roots in the scene, then runs creation and enable hooks. Field values follow each
// field's kind; references are {"ref": path, "component": type} (path relative to the tree's root,
// "" for the root itself) or {"asset": path, "name": asset} (through the asset resolver).
class TemplateIO {
public:
    static constexpr const char* kFormat = "gamehost.template/1";
    // Resolves {"asset": path, "name": name} references. The default looks in the built-in resources.
    using AssetResolver =
        std::function<Object*(const std::string& path, const std::string& name, const TypeInfo& type)>;
    static void SetAssetResolver(AssetResolver resolver);

    // Null (with `error` set) for bad JSON, another format, a template without a root, or a value of
    // the wrong type where the structure needs one (a name that is no text, a component list that is
    // no list, objects nested deeper than a hierarchy may be...): the error names `source` (the file)
    // and the JSON pointer of the value. A field value that does not fit its field's kind is a warning
    // with the same names, and the field keeps its value.
    static SceneObject* LoadTemplate(std::string_view json, std::string* error = nullptr,
                                     std::string_view source = {});
    static SceneObject* LoadTemplateDoc(const nlohmann::json& doc, std::string* error = nullptr,
                                        std::string_view source = {});
    // Builds the scene's roots; false (with `error`, as above) when the file cannot be used, and then
    // nothing of it is left in the scene.
    static bool LoadScene(std::string_view json, std::vector<SceneObject*>* roots = nullptr,
                          std::string* error = nullptr, std::string_view source = {});

    // A dump of a tree in the same format (references inside the tree as paths).
    static nlohmann::json Save(const SceneObject* root);
    // The same of a scene's roots, which LoadScene reads back (references into another root as
    // "/Root/path").
    static nlohmann::json SaveScene(const std::vector<const SceneObject*>& roots);

    // Registers the loader of templates with the built-in resources.
    static void RegisterResourceLoader();

private:
    class Builder;
};

}  // namespace gh
