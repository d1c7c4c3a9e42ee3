/*
 * Turns index.json text into asset records and back. Parsing is all or nothing: the first bad
 * record ends it with a message giving its position and, once known, its name. Each record keeps
 * its full JSON beside the three required fields, so type-specific data survives a round trip.
 */
#include "engine/content/ArchiveIndex.h"

#include "engine/io/FileUtil.h"

namespace gh {

using nlohmann::json;

std::optional<ArchiveIndex> ArchiveIndex::Parse(std::string_view text, std::string* error) {
    auto fail = [&](std::string why) -> std::optional<ArchiveIndex> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    json doc = json::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return fail("index.json is not a JSON object");
    auto format = doc.find("format");
    if (format == doc.end() || !format->is_string()) return fail("index.json names no format");
    if (*format != kFormat)
        return fail("index.json is of format " + format->get<std::string>() + ", not " + kFormat);
    auto list = doc.find("assets");
    if (list == doc.end() || !list->is_array()) return fail("index.json has no asset list");

    ArchiveIndex index;
    index.assets.reserve(list->size());
    for (size_t i = 0; i < list->size(); ++i) {
        json& rec = (*list)[i];
        std::string where = "asset " + std::to_string(i) + " of index.json";
        if (!rec.is_object()) return fail(where + " is not an object");
        // Missing, non-string and empty values are all refused alike, and out is written only on
        // success.
        auto textField = [&](const char* key, std::string& out) {
            auto it = rec.find(key);
            if (it == rec.end() || !it->is_string() || it->get_ref<const std::string&>().empty())
                return false;
            out = it->get<std::string>();
            return true;
        };
        Asset a;
        if (!textField("name", a.name)) return fail(where + " has no name");
        if (!textField("type", a.type)) return fail(where + " (" + a.name + ") has no type");
        if (!textField("entry", a.entry)) return fail(where + " (" + a.name + ") has no entry");
        // The entry is a path taken from the file, so one that is not a plain relative path is
        // refused before the record is accepted.
        if (!FileUtil::IsSafeRelativePath(a.entry))
            return fail(where + " (" + a.name + ") names an entry outside the archive");
        // The record is moved out of the document, so this must come after the text fields have
        // been copied from it.
        a.fields = std::move(rec);
        index.assets.push_back(std::move(a));
    }
    return index;
}

std::string ArchiveIndex::Serialize() const {
    json list = json::array();
    for (const Asset& a : assets) {
        json rec = a.fields.is_object() ? a.fields : json::object();
        // The members are written over the stored record, so a name changed after parsing wins
        // over the old one in fields.
        rec["name"] = a.name;
        rec["type"] = a.type;
        rec["entry"] = a.entry;
        list.push_back(std::move(rec));
    }
    // Invalid UTF-8 is replaced in the output; the default handler would throw.
    return json{{"format", kFormat}, {"assets", std::move(list)}}.dump(-1, ' ', false,
                                                                       json::error_handler_t::replace);
}

}  // namespace gh
