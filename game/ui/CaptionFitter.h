#pragma once
// A button whose width follows its caption: a sliced picture (its rounded ends keep their size)
// grows or shrinks between a least and a greatest width so the caption, in whichever language, is
// shown at its full size with the face's margin round it, and the caption's box follows the face.
// The caption still fits itself (best fit) when the greatest width is not enough.
#include <string>

#include "engine/scene/Component.h"

namespace engine {
class Text;
}

namespace game {

class CaptionFitter : public engine::Component {
  public:
    struct Parts {
        engine::Text* caption = nullptr;  // a child of the button, its box on the face
        // How far the face lies inside the button's rectangle on the left and the right (the
        // picture's ends are not stretched, so these stay as the width changes).
        float faceInsetLeft = 0, faceInsetRight = 0;
        // The caption's box: this much inside the face on the left and right.
        float margin = 0;
        float minWidth = 0, maxWidth = 0;
    };
    void SetParts(const Parts& parts);

    // Sizes the button for its caption as it reads now.
    void Fit();
    void Update() override;

  private:
    Parts m_parts;
    std::string m_fittedText;
};

}  // namespace game
