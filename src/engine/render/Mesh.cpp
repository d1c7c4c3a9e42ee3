/*
 * Builds meshes in two ways: a cube computed face by face, and a mesh read from JSON text. Reading
 * goes through ReadVectors, which converts each per-vertex list and words the first problem it
 * meets; FromJson then checks list lengths and triangle indices against the vertex count. Both
 * ways fill a newly allocated Mesh and hand it back as a raw pointer, while a failed read returns
 * null before a Mesh exists.
 */
#include "engine/render/Mesh.h"

#include <nlohmann/json.hpp>

namespace gh {

using nlohmann::json;

Mesh* Mesh::CreateCube(float size, std::string name) {
    auto* m = new Mesh();
    m->SetName(std::move(name));
    const float h = size * 0.5f;
    // Each face: its normal and two axes spanning it (counter-clockwise seen from outside).
    struct Face {
        Vector3 n, u, v;
    };
    // In every row the cross product of u and v equals n, which makes the corner order below wind
    // counter-clockwise; swapping u and v in a row would turn that face inside out.
    const Face faces[6] = {{{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
                           {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
                           {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}}};
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const Face& f : faces) {
        int base = m->vertexCount();
        for (const auto& c : corners) {
            // Each sum has coordinates of -1 or 1, which h scales to half the edge: for size 1 the
            // first corner is (1, -1, 1) * 0.5 = (0.5, -0.5, 0.5).
            m->vertices.push_back((f.n + f.u * c[0] + f.v * c[1]) * h);
            m->normals.push_back(f.n);
            m->uv.push_back({(c[0] + 1) * 0.5f, (c[1] + 1) * 0.5f});
        }
        // Splits the quad along its 0-2 diagonal. With base counted before the face's corners were
        // added, the second face gets 4, 5, 6, 4, 6, 7.
        for (int i : {0, 1, 2, 0, 2, 3}) m->triangles.push_back(base + i);
    }
    return m;
}

namespace {

template <class V, int N>
bool ReadVectors(const json& doc, const char* key, std::vector<V>& out, std::string& why) {
    auto it = doc.find(key);
    // An absent or null key succeeds with an empty list, which is how optional arrays pass.
    if (it == doc.end() || it->is_null()) return true;
    if (!it->is_array()) {
        why = std::string("\"") + key + "\" is not an array";
        return false;
    }
    for (const json& e : *it) {
        if (!e.is_array() || e.size() < N) {
            why = std::string("an entry of \"") + key + "\" is not an array of " + std::to_string(N) +
                  " numbers";
            return false;
        }
        // The fourth value starts at 1 so that a colour of three numbers, such as [1, 0, 0], gets
        // alpha 1. Values past the fourth are not read.
        float f[4] = {0, 0, 0, 1};
        for (int i = 0; i < static_cast<int>(e.size()) && i < 4; ++i) {
            if (!e[i].is_number()) {
                why = std::string("an entry of \"") + key + "\" holds a value that is no number";
                return false;
            }
            f[i] = e[i].get<float>();
        }
        if constexpr (std::is_same_v<V, Vector2>)
            out.push_back({f[0], f[1]});
        else if constexpr (std::is_same_v<V, Vector3>)
            out.push_back({f[0], f[1], f[2]});
        else
            out.push_back({f[0], f[1], f[2], f[3]});
    }
    return true;
}

}  // namespace

Mesh* Mesh::FromJson(std::string_view bytes, std::string name, std::string* error) {
    auto fail = [&](std::string why) -> Mesh* {
        if (error) *error = std::move(why);
        return nullptr;
    };
    // The last argument turns exceptions off: malformed text yields a discarded value instead of a
    // throw.
    json doc = json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return fail("not a JSON object");
    // Plain arrays first: an engine object is made only once the file proved good.
    struct {
        std::vector<Vector3> vertices, normals;
        std::vector<Vector2> uv;
        std::vector<Color> colors;
        std::vector<int> triangles;
    } m;
    std::string why;
    if (!ReadVectors<Vector3, 3>(doc, "vertices", m.vertices, why) ||
        !ReadVectors<Vector3, 3>(doc, "normals", m.normals, why) ||
        !ReadVectors<Vector2, 2>(doc, "uv", m.uv, why) ||
        !ReadVectors<Color, 3>(doc, "colors", m.colors, why))
        return fail(why);
    const size_t n = m.vertices.size();
    auto sized = [n](size_t k) { return k == 0 || k == n; };
    if (!sized(m.normals.size()) || !sized(m.uv.size()) || !sized(m.colors.size()))
        return fail("a per-vertex array has not as many entries as \"vertices\"");
    if (auto it = doc.find("triangles"); it != doc.end() && !it->is_null()) {
        if (!it->is_array() || it->size() % 3 != 0)
            return fail("\"triangles\" is not a list of index triples");
        for (const json& e : *it) {
            // With 24 vertices, 0 to 23 pass; with none, every index fails. A number written as
            // 3.0 parses as floating point and is refused.
            if (!e.is_number_integer() || e.get<int64_t>() < 0 || e.get<int64_t>() >= static_cast<int64_t>(n))
                return fail("a triangle index names no vertex");
            m.triangles.push_back(static_cast<int>(e.get<int64_t>()));
        }
    }
    auto* mesh = new Mesh();
    mesh->SetName(std::move(name));
    mesh->vertices = std::move(m.vertices);
    mesh->normals = std::move(m.normals);
    mesh->uv = std::move(m.uv);
    mesh->colors = std::move(m.colors);
    mesh->triangles = std::move(m.triangles);
    return mesh;
}

}  // namespace gh
