#pragma once

#include <cstddef>
#include <cstdint>
#include <ranges>
#include <span>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "shell/CurrencyType.h"
#include "world/CargoType.h"

namespace Engine {
class Os;
}

namespace Kivvy {

// The game's shared helpers: currency and cargo names and text sprite tags, number texts, tagged log lines,
// task registration over lists, list helpers and poly-line geometry. Numbers read the English (United States)
// way: "," between groups of three, "." before decimals.
class ExtensionMethods {
public:
    struct Abbreviation {
        std::int64_t compare = 0;
        std::int64_t order = 0;
        const char* prefix = "";
    };
    // Largest first; the first row whose threshold the number reaches is used.
    static constexpr Abbreviation abbreviations[3] = {
        {1'000'000'000, 1'000'000'000, "B"},
        {1'000'000, 1'000'000, "M"},
        {1'000, 1'000, "K"},
    };

    // "coins", "zindo", "scrap", "city_keys"; another value as its number.
    static std::string GetCurrencyTypeNameAsId(CurrencyType type);
    // As the id, but "city keys" with a space.
    static std::string GetCurrencyTypeName(CurrencyType type);
    // The rich-text sprite tag of the currency's glyph; "???" for another value.
    static std::string GetCurrencyIcon(CurrencyType type);
    // "crate", "animal", "frozen_goods", "super_heavy_load", "liquid"; another value as its number.
    static std::string GetCargoTypeName(CargoType type);
    // The rich-text sprite tag of the cargo kind's glyph; "?" for another value.
    static std::string ToSpriteGlyph(CargoType type);

    // 1234 reads 1.23K, 1500000 reads 1.50M, 999 reads 999. The threshold test is in single precision, so
    // 999999999 already reads 1.00B while 999999 reads 1,000.00K.
    static std::string AbbreviateNumber(std::int64_t n);
    // Grouped, with exactly `decimals` decimals (0 to 15), halves rounded away from zero: 1234.5 reads
    // 1,234.50 with two.
    static std::string FormatNumber(double value, int decimals);
    // Grouped, no decimals: 1234567 reads 1,234,567.
    static std::string FormatNumber(std::int64_t value);

    // Log lines tagged with the object's run-time class name, without namespace or template arguments:
    // "[Game] message". Pass the object itself or a pointer to it.
    template <class T> static void ThisObjectLog(const T& object, std::string_view message) {
        Engine::Log::Info(TaggedLine(typeid(object), message));
    }
    template <class T> static void ThisObjectLogWarning(const T& object, std::string_view message) {
        Engine::Log::Warning(TaggedLine(typeid(object), message));
    }
    template <class T> static void ThisObjectLogError(const T& object, std::string_view message) {
        Engine::Log::Error(TaggedLine(typeid(object), message));
    }
    template <class T> static void ThisObjectLog(const T* object, std::string_view message) {
        Engine::Log::Info(TaggedLine(object != nullptr ? typeid(*object) : typeid(T), message));
    }
    template <class T> static void ThisObjectLogWarning(const T* object, std::string_view message) {
        Engine::Log::Warning(TaggedLine(object != nullptr ? typeid(*object) : typeid(T), message));
    }
    template <class T> static void ThisObjectLogError(const T* object, std::string_view message) {
        Engine::Log::Error(TaggedLine(object != nullptr ? typeid(*object) : typeid(T), message));
    }
    // "Kivvy::RemoteConfigPayload<Kivvy::Foo>" gives "RemoteConfigPayload".
    static std::string ShortClassName(const std::type_info& type);

    // Task helpers. A task is anything with RegisterTask(), UnregisterTask() and a string `id`, held in the
    // list by value or through a (smart) pointer; a task record is anything with a `target`.
    template <class List> static void RegisterTasks(List& tasks) {
        for (auto& element : tasks) {
            if (auto* task = Pointee(element)) {
                task->RegisterTask();
            }
        }
    }
    template <class List> static void UnregisterTasks(List& tasks) {
        for (auto& element : tasks) {
            if (auto* task = Pointee(element)) {
                task->UnregisterTask();
            }
        }
    }
    // Only the target is compared: a changed target is what makes a saved task stale.
    template <class ActiveData, class NewData>
    static bool GameTaskWasChangedSinceTheLastVersion(const ActiveData& activeTaskData, const NewData& newTaskData) {
        return activeTaskData.target != newTaskData.target;
    }
    // The campaign tasks that name a city.
    template <class Task> static bool IsCityRelatedTask(const Task& task) { return IsCityRelatedTaskId(task.id); }
    static bool IsCityRelatedTaskId(std::string_view id);

    // Moves every element that matches to the front and returns how many match; the order within each group
    // is not kept.
    template <class List, class Predicate> static int OrderByPredicate(List& list, Predicate predicate) {
        auto items = std::ranges::begin(list);
        std::ptrdiff_t left = 0;
        std::ptrdiff_t right = static_cast<std::ptrdiff_t>(std::ranges::size(list)) - 1;
        for (;;) {
            while (left <= right && predicate(items[left])) {
                ++left;
            }
            while (left <= right && !predicate(items[right])) {
                --right;
            }
            // Everything before left matches and everything after right does not.
            if (left >= right) {
                return static_cast<int>(left);
            }
            std::swap(items[left], items[right]);
            ++left;
            --right;
        }
    }
    // Uniform, from a generator of its own seeded by the engine's global one.
    template <class List> static void Shuffle(List& list) {
        Engine::Random generator(Engine::Random::Global().NextU64());
        auto items = std::ranges::begin(list);
        for (int n = static_cast<int>(std::ranges::size(list)); n > 1;) {
            const int k = generator.Range(0, n);
            --n;
            std::swap(items[k], items[n]);
        }
    }
    // A uniformly drawn element (a copy) from the engine's global generator; the type's default value for an
    // empty list, without drawing.
    template <class List> static auto RandomValue(const List& list) {
        using Value = std::ranges::range_value_t<const List>;
        const int count = static_cast<int>(std::ranges::size(list));
        if (count == 0) {
            return Value{};
        }
        return Value(std::ranges::begin(list)[Engine::Random::Global().Range(0, count)]);
    }
    template <class Sequence> static auto ToHashSet(const Sequence& sequence) {
        using Value = std::ranges::range_value_t<const Sequence>;
        return std::unordered_set<Value>(std::ranges::begin(sequence), std::ranges::end(sequence));
    }

    // 0 for none.
    static float SumOfDistances(std::span<const Engine::Vector2> vectors, Engine::Vector2 toVector);
    // The component-wise mean; the zero vector for none.
    static Engine::Vector2 AverageVector(std::span<const Engine::Vector2> vectors);
    static Engine::Color SetAlpha(Engine::Color color, float alpha);
    // Element 0 is the total length, element i the length of the segment ending at point i; {0} for a line
    // of no or one point. Computed once per line.
    static std::vector<float> CacheLineLength(const Engine::Polyline& line);
    // The world point at `fraction` of the cached length (clamped to the line's ends) and, in direction, the
    // segment it lies on (not normalised, in the line's own coordinates). A line of no or one point gives its
    // only point (the placement's origin for none) and a zero direction; a zero-length segment gives its start.
    static Engine::Vector3 CachedPointAtFraction(const Engine::Polyline& line, std::span<const float> cache,
                                                 float fraction, Engine::Vector3& direction);
    // The index 0..7 of the eight-way sprite facing along v; a zero vector gives 4.
    static int ToSpriteIndex(Engine::Vector2 v);

    // Puts the text on the OS clipboard (kept in the process when there is no window).
    static void CopyToClipboard(Engine::Os& os, std::string_view text);
    // Hands a builder back to StringBuilderPool.
    static void Return(std::string&& builder);

private:
    static std::string TaggedLine(const std::type_info& type, std::string_view message);

    template <class T> static auto* Pointee(T& element) {
        if constexpr (requires { element.RegisterTask(); }) {
            return &element;
        } else {
            return element ? &*element : nullptr;
        }
    }
};

} // namespace Kivvy
