#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "engine/scene/Node.h"
#include "engine/scene/Weak.h"

namespace Engine {

// Cards of a list, reused by position: card i stays card i from one fill to the next, more are cloned from a
// template (shown, as the last children of the parent) when the list grows, and the surplus is destroyed when
// it shrinks. The template itself is usually an inactive child that is never shown.
template <class T> class CardPool {
public:
    CardPool() = default;
    CardPool(Node& parent, const T& cardTemplate) : parent(parent), cardTemplate(const_cast<T&>(cardTemplate)) {}

    void Bind(Node& newParent, const T& newTemplate) {
        parent = Weak<Node>(newParent);
        cardTemplate = Weak<T>(const_cast<T&>(newTemplate));
    }

    // Exactly `count` cards afterwards; `made` runs on each new card with its index, before it is returned.
    std::vector<T*> Resize(std::size_t count, const std::function<void(T&, std::size_t)>& made = {}) {
        std::erase_if(cards, [](const Weak<T>& card) { return !card; });
        while (cards.size() > count) {
            if (T* card = cards.back().Get()) {
                card->Destroy();
            }
            cards.pop_back();
        }
        Node* owner = parent.Get();
        T* source = cardTemplate.Get();
        while (cards.size() < count && owner != nullptr && source != nullptr) {
            T& card = Instantiate(*source, *owner);
            card.SetActive(true);
            cards.emplace_back(card);
            if (made) {
                made(card, cards.size() - 1);
            }
        }
        return Cards();
    }

    std::vector<T*> Cards() const {
        std::vector<T*> live;
        live.reserve(cards.size());
        for (const Weak<T>& card : cards) {
            if (T* alive = card.Get()) {
                live.push_back(alive);
            }
        }
        return live;
    }
    std::size_t Count() const { return Cards().size(); }
    T* At(std::size_t index) const { return index < cards.size() ? cards[index].Get() : nullptr; }

private:
    Weak<Node> parent;
    Weak<T> cardTemplate;
    std::vector<Weak<T>> cards;
};

} // namespace Engine
