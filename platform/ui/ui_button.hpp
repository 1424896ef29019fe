/*
 * Declares a control that keeps its look as one map per attribute, keyed by control state. Setters
 * and getters address a single state; the private template gives the getters one shared way to
 * read those maps. The label and image view that show the result are owned here through shared
 * pointers and handed out by reference.
 */
#pragma once
// A button: an image and a title per control state (each falling back to
// the normal state's), centred together in the content rectangle.

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/control.hpp"
#include "platform/ui/image_view.hpp"
#include "platform/ui/label.hpp"

namespace platform {

class UIButton : public Control {
public:
    explicit UIButton(Rect frame = {});

    virtual void setImage(std::optional<Image> image, ControlState state);
    void setBackgroundImage(std::optional<Image> image, ControlState state);
    void setTitle(std::u16string title, ControlState state);
    void setTitleColor(Color color, ControlState state);
    void setTitleShadowColor(Color color, ControlState state);

    std::optional<Image> image(ControlState state) const;
    std::optional<Image> backgroundImage(ControlState state) const;
    std::u16string title(ControlState state) const;
    std::optional<Color> titleColor(ControlState state) const;
    std::optional<Color> titleShadowColor(ControlState state) const;
    // Looked up afresh from state() on each call, so the answer follows a state change without a
    // stored copy.
    std::optional<Image> currentImage() const { return image(state()); }
    std::u16string currentTitle() const { return title(state()); }

    Label& titleLabel() { return *titleLabel_; }
    ImageView& imageView() { return *imageView_; }
    // Plain public members: assigning one runs no code of the button, so the assignment alone
    // requests no layout.
    EdgeInsets imageEdgeInsets, titleEdgeInsets, contentEdgeInsets;

    Size sizeThatFits(Size size) const override;
    void layoutSubviews() override;
    void draw(Context& context, Rect dirty) override;

    std::string className() const override { return "UIButton"; }

protected:
    void stateDidChange() override;

private:
    // An empty optional means that no value was found.
    template <class T>
    static std::optional<T> lookUp(const std::map<ControlState, T>& values, ControlState state);
    void refresh();

    std::map<ControlState, Image> images_, backgrounds_;
    std::map<ControlState, std::u16string> titles_;
    std::map<ControlState, Color> titleColors_, shadowColors_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<ImageView> imageView_;
};

}  // namespace platform
