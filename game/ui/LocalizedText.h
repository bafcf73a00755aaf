#pragma once
// A caption that shows the translated text of a term key and follows the language: it sets its
// text field when it starts and again whenever the language in use has changed. The field fits
// its text to its rectangle (best fit, down to half its size unless the field has a floor of its
// own), so longer translations still fit.
#include <string>

#include "engine/scene/Component.h"

namespace engine {
class Text;
}

namespace game {

class LocalizedText : public engine::Component {
  public:
    // Smallest share of the field's own font size a long text is shrunk to.
    static constexpr float MIN_FONT_FACTOR = 0.5f;

    void SetKey(std::string key);
    const std::string& Key() const { return m_key; }

    void Start() override;
    void OnEnable() override;
    void Update() override;
    // Sets the field's text from the key in the language in use.
    void Refresh();

  private:
    engine::Text* Field();

    std::string m_key;
    std::string m_shownLanguage;
};

}  // namespace game
