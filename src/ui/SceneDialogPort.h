#pragma once

#include "shell/IDialogPort.h"

namespace Kivvy {

// The game's dialog port: every dialog opens in the scene's dialog system, which says so in the log when there
// is none.
class SceneDialogPort final : public IDialogPort {
public:
    void TextDialog(const std::string& header, const std::string& text) override;
    void CenteredTextDialog(const std::string& header, const std::string& text) override;
    void ZindoShortDialog() override;
    void ConversionDialog(const std::string& header, const std::string& text, const std::string& priceLabel,
                          std::function<void()> onConfirm) override;
    void ClearStack() override;
};

} // namespace Kivvy
