/*
 * Sends the text of a linked label to the clipboard, reading it at the moment of the press.
 */
#include "ui/CopyTextToClipboard.h"

#include <memory>

#include "engine/core/Log.h"
#include "engine/os/Os.h"
#include "engine/render/Text.h"
#include "shell/ExtensionMethods.h"

namespace Kivvy {

void CopyTextToClipboard::CopyText() {
    const Engine::Text* label = labelToCopy.Get();
    if (label == nullptr) {
        Engine::Log::Error("[CopyTextToClipboard] Label to copy is not set");
        SetActive(false);
        return;
    }
    ExtensionMethods::CopyToClipboard(*os, label->GetText());
}

std::unique_ptr<Engine::Node> CopyTextToClipboard::CloneSelf() const {
    // The copy constructor is protected, so std::make_unique could not reach it; the new
    // expression here can.
    return std::unique_ptr<Engine::Node>(new CopyTextToClipboard(*this));
}

} // namespace Kivvy
