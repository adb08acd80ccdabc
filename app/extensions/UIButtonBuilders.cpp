#include "app/extensions/UIButtonBuilders.hpp"

#include "app/extensions/UIColorImage.hpp"

Chain<UIButton> colorBackgroundButton(const std::string& title, ColorBackgroundButtonOptions options)
{
    auto button = chain<UIButton>()
                      .normalTitle(title)
                      .normalTitleColor(Color::themeText())
                      .font(options.font)
                      .action([action = std::move(options.action)](UIControl&) {
                          if (action) {
                              action();
                          }
                      })
                      .cornerRadius(options.cornerRadius);
    button->setBackgroundImage(asImage(options.backgroundColor), UIControlState::normal);
    button->setBackgroundImage(asImage(options.disableBackgroundColor), UIControlState::disabled);
    return button;
}
