#include "engine/json/JsonReader.h"

namespace Engine::Json {

void Reader::Problem(std::string_view what) {
    ++report.problems;
    if (report.problems > 1) {
        return;
    }
    std::string where;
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
    ids.insert_or_assign(id.Text(), Target{address, type});
}

const Reader::Target* Reader::Resolve(Document::View reference) {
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
    return &found->second;
}

} // namespace Engine::Json
