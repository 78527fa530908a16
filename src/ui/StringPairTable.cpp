/*
 * Lists heading and value pairs as lines and moves the whole table between stored positions. Lines
 * come from linePool first and are cloned from the template only when no live pooled line is left;
 * ClearTable hides the listed lines and hands them back. Both lists hold weak handles, so a
 * destroyed line shows up as null at its next lookup. A toggle starts a routine spread over
 * frames, and positionIndex moves on only when that routine reaches its end.
 */
#include "ui/StringPairTable.h"

#include <algorithm>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "ui/StringPairEntry.h"

namespace Kivvy {

StringPairEntry* StringPairTable::TakeLine() {
    // Handles of destroyed lines are dropped on the way, so a pool of nothing else empties and the
    // template is used.
    while (!linePool.empty()) {
        StringPairEntry* pooled = linePool.back().Get();
        linePool.pop_back();
        if (pooled != nullptr) {
            return pooled;
        }
    }
    const StringPairEntry* original = lineTemplate.Get();
    Engine::Node* parent = contentParent.Get();
    if (original == nullptr || parent == nullptr) {
        Engine::Log::Warning("[StringPairTable] No line template or content parent to make a line from");
        return nullptr;
    }
    return &Engine::Instantiate(*original, *parent);
}

StringPairEntry* StringPairTable::ListNewLine(const Pair& entry) {
    StringPairEntry* line = TakeLine();
    if (line != nullptr) {
        line->Set(entry.first, entry.second);
        line->SetActive(true);
        tableLines.emplace_back(line);
    }
    return line;
}

void StringPairTable::AddEntry(const Pair& entry) {
    if (StringPairEntry* line = ListNewLine(entry)) {
        line->MoveToLast();
    }
}

void StringPairTable::SetLineEntry(const Pair& entry, int index) {
    if (index < 0) {
        if (StringPairEntry* line = ListNewLine(entry)) {
            line->MoveToFirst();
        }
        return;
    }
    // Negative indexes have returned above, so the cast cannot turn -1 into a huge number.
    if (static_cast<std::size_t>(index) >= tableLines.size()) {
        AddEntry(entry);
        return;
    }
    if (StringPairEntry* line = tableLines[static_cast<std::size_t>(index)].Get()) {
        line->Set(entry.first, entry.second);
    }
}

void StringPairTable::SetTableData(std::span<const Pair> entries) {
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // With two lines listed and four pairs, 0 and 1 refill while 2 and 3 are appended.
        SetLineEntry(entries[i], static_cast<int>(i));
    }
    positionIndex = 0;
    if (!togglePositions.empty()) {
        Rect().anchoredPosition = togglePositions.front();
    }
}

void StringPairTable::ClearTable() {
    for (const Engine::Weak<StringPairEntry>& handle : tableLines) {
        if (StringPairEntry* line = handle.Get()) {
            line->SetActive(false);
            linePool.push_back(handle);
        }
    }
    tableLines.clear();
}

void StringPairTable::ToggleTablePosition() {
    if (togglePositions.empty()) {
        return;
    }
    const int count = static_cast<int>(togglePositions.size());
    // Three positions give 0, 1, 2, 0.
    const int target = positionIndex + 1 < count ? positionIndex + 1 : 0;
    // Stopping the old roll keeps two routines from writing the position in turns. positionIndex
    // still names the old start, so the new roll covers the same stretch again.
    StopRoutine(rollRoutine);
    rollRoutine = StartRoutine(Roll(target));
}

void StringPairTable::SetInteractable(bool value) {
    if (Engine::Button* button = toggleButton.Get()) {
        button->SetInteractable(value);
    }
}

void StringPairTable::OnDisable() {
    if (rolling) {
        rolling = false;
        SetInteractable(true);
    }
}

Engine::Routine StringPairTable::Roll(int targetIndex) {
    rolling = true;
    SetInteractable(false);
    const int count = static_cast<int>(togglePositions.size());
    // The clamp needs a count of at least 1, which ToggleTablePosition has checked.
    const Engine::Vector2 start = togglePositions[static_cast<std::size_t>(std::clamp(positionIndex, 0, count - 1))];
    const Engine::Vector2 target = togglePositions[static_cast<std::size_t>(targetIndex)];
    if (Engine::Node* arrows = arrowsObject.Get()) {
        arrows->Rect().scale.y = targetIndex > positionIndex ? -1.0f : 1.0f;
    }
    float elapsed = 0;
    // A duration of 0 skips the loop, so the division below never meets it.
    while (elapsed < rollAnimationDuration) {
        const float shape = std::clamp(rollAnimationCurve.Evaluate(elapsed / rollAnimationDuration), 0.0f, 1.0f);
        Rect().anchoredPosition = start + (target - start) * shape;
        elapsed += Clock().DeltaTime();
        co_await Engine::NextFrame();
    }
    // Left at the last frame's place, not snapped onto the target.
    positionIndex = targetIndex;
    rolling = false;
    SetInteractable(true);
}

} // namespace Kivvy
