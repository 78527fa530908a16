/*
 * Sends a notice to the dialog port or, without one, to the log, so callers need no null check of
 * their own.
 */
#include "shell/IDialogPort.h"

#include "engine/core/Log.h"

namespace Kivvy {

void IDialogPort::TextDialogOn(IDialogPort* port, std::string_view owner, const std::string& header,
                               const std::string& text) {
    if (port != nullptr) {
        port->TextDialog(header, text);
        return;
    }
    Engine::Log::Warning("[" + std::string(owner) + "] No dialog system for: " + header + " " + text);
}

} // namespace Kivvy
