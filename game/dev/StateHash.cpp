/*
 * Folds the running game's state into one 64-bit number. Compute pushes values one at a time
 * through a Hasher, whose running value is its only state, and text and raw bytes both end up in
 * Fnv1a, which carries on from the value so far. Each step builds on the one before, so hashes
 * taken before and after a field is added, dropped or moved cannot be compared.
 */
#include "game/dev/StateHash.h"

#include <fmt/format.h>

#include <bit>
#include <cstring>

#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "game/flow/GameManager.h"
#include "game/flow/ScoringController.h"
#include "game/items/GarbageItemView.h"
#include "game/model/ModelManager.h"

namespace game {

namespace {

class Hasher {
  public:
    void Int(int64_t v) { Bytes(&v, sizeof v); }
    // Takes the exact bit pattern with no rounding, so even 0.0 and -0.0 count as different.
    void Float(float v) { Int(std::bit_cast<uint32_t>(v)); }
    void Text(std::string_view s) {
        // The length goes in first so that neighbouring texts cannot run together: "ab" then "c"
        // is fed differently from "a" then "bc".
        Int(static_cast<int64_t>(s.size()));
        m_h = StateHash::Fnv1a(s, m_h);
    }
    uint64_t Value() const { return m_h; }

  private:
    void Bytes(const void* p, size_t n) {
        m_h = StateHash::Fnv1a(std::string_view(static_cast<const char*>(p), n), m_h);
    }
    uint64_t m_h = 14695981039346656037ull;
};

}  // namespace

uint64_t StateHash::Fnv1a(std::string_view bytes, uint64_t h) {
    // Unsigned, so that a byte above 127 touches only the low eight bits in the xor instead of
    // being sign-extended.
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

uint64_t StateHash::Compute() {
    Hasher h;
    h.Int(engine::Time::FrameCount());
    if (ModelManager* model = ModelManager::Instance()) {
        const User& u = model->User();
        for (int v : u.LevelScores()) h.Int(v);
        for (int v : u.LevelStars()) h.Int(v);
        for (int v : u.Powerups()) h.Int(v);
        for (int v : u.PowerupsIndex()) h.Int(v);
        h.Int(u.CurrCoins());
        h.Float(u.CurrPotion());
    }
    GameManager* game = GameManager::Instance();
    if (!game) return h.Value();
    h.Int(game->CurrLevelIndex());
    h.Int(static_cast<int>(game->GetGameStatus()));
    h.Int(game->ItemsCreated());
    h.Float(game->TimeCounter());
    if (const ScoringController* s = game->GetScoringController()) {
        h.Int(s->CurrGameScore());
        h.Int(s->CurrGeneralMulti());
        h.Int(s->CurrSameBinMulti());
        h.Int(s->LastScoredBin() ? static_cast<int>(*s->LastScoredBin()) : -1);
        h.Int(s->PerfectGame());
        h.Float(s->OrgamicMatter());
        h.Int(s->LevelMaxMulti());
        h.Int(s->NumOutOfBoundsItems());
        h.Int(s->LotBagScore());
        h.Int(s->RecycleScore());
    }
    for (GarbageItemView* item : game->CurrGarbageItemViews()) {
        if (!item) {
            // A null entry puts in -1 instead of being passed over, so gaps in the list count too.
            h.Int(-1);
            continue;
        }
        h.Text(item->gameObject()->Name());
        h.Int(static_cast<int>(item->GetItemStatus()));
        const engine::Vec2 p = item->transform().LocalPosition();
        h.Float(p.x);
        h.Float(p.y);
        h.Float(item->MoveSpeed().x);
        h.Float(item->MoveSpeed().y);
    }
    return h.Value();
}

std::string StateHash::ComputeText() {
    return fmt::format("{:016x}", Compute());
}

}  // namespace game
