/*
 * Does the bookkeeping behind the typed reads: where a problem lies, which ids are registered, and
 * which keys repeat. The typed reads push their position onto path step by step, and the first
 * problem turns that path into its location. Ids go into a map and an ordered list together, so
 * the ids of a dropped object can be taken back before a later reference finds them.
 */
#include "engine/json/JsonReader.h"

#include <algorithm>

namespace Engine::Json {

void Reader::Problem(std::string_view what) {
    ++report.problems;
    if (path.size() <= 1) {
        ++report.topLevelProblems;
    }
    if (report.problems > 1) {
        return;
    }
    std::string where;
    // A path of towns, [] and name gives "towns[].name".
    for (const std::string_view step : path) {
        if (step == "[]") {
            where += "[]";
            continue;
        }
        if (!where.empty()) {
            where += '.';
        }
        where += step;
    }
    report.firstProblem = (where.empty() ? std::string("(top)") : where) + ": " + std::string(what);
}

void Reader::Register(Document::View id, void* address, std::type_index type) {
    if (!id.IsString()) {
        Problem("an \"$id\" that is not a text");
        return;
    }
    // The first object under an id keeps it: a repeated "$id" is noted, never pointed somewhere else.
    if (!ids.emplace(id.Text(), Target{address, type}).second) {
        Problem("an \"$id\" given twice");
        return;
    }
    idOrder.push_back(id.Text());
}

void Reader::ForgetIdsSince(std::size_t mark) {
    // Newest first, down to the mark: with 5 ids and a mark of 3, the last two go.
    while (idOrder.size() > mark) {
        ids.erase(idOrder.back());
        idOrder.pop_back();
    }
}

void Reader::ReportRepeatedKey(Document::View object) {
    if (object.HasRepeatedKeys()) {
        path.push_back(object.RepeatedKey());
        Problem("a key given twice");
        path.pop_back();
    }
}

bool Reader::SameIgnoringCase(std::string_view a, std::string_view b) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) {
               return lower(x) == lower(y);
           });
}

void Reader::ReportRepeatedKeyIgnoringCase(Document::View object) {
    // Iteration leaves out shadowed members, so the loop below would miss exact repeats.
    if (object.HasRepeatedKeys()) {
        ReportRepeatedKey(object);
        return;
    }
    std::vector<std::string_view> seen;
    for (const Document::View member : object) {
        const std::string_view key = member.Key();
        if (std::any_of(seen.begin(), seen.end(), [&](std::string_view earlier) { return SameIgnoringCase(earlier, key); })) {
            path.push_back(key);
            Problem("a key given twice");
            path.pop_back();
            return;
        }
        seen.push_back(key);
    }
}

const Reader::Target* Reader::Resolve(Document::View reference) {
    // Callers test IsReference first, so a first member exists and its key is "$ref".
    const Document::View id = *reference.begin();
    if (!id.IsString()) {
        Problem("a \"$ref\" that is not a text");
        return nullptr;
    }
    const auto found = ids.find(id.Text());
    if (found == ids.end()) {
        Problem("unknown reference \"" + std::string(id.Text()) + "\"");
        return nullptr;
    }
    // Rehashing does not move map elements, so the pointer holds until this id is forgotten.
    return &found->second;
}

} // namespace Engine::Json
