/*
 * Hands the other object of a contact to the parent's BinView, dropping the contact if that view
 * is absent or inactive.
 */
#include "game/field/BinContactReporter.h"

#include "engine/scene/GameObject.h"
#include "game/field/BinView.h"

namespace game {

void BinContactReporter::OnContactBegin(const engine::Contact& contact) {
    engine::GameObject* parent = gameObject()->Parent();
    BinView* bin = parent ? parent->GetComponent<BinView>() : nullptr;
    if (bin && bin->IsActiveAndEnabled()) bin->BinContactBegin(contact.other.Get());
}

}  // namespace game
