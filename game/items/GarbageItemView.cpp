#include "game/items/GarbageItemView.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "engine/core/Expect.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"
#include "engine/tween/TweenSystem.h"
#include "engine/tween/Tweens.h"
#include "game/audio/SoundsController.h"
#include "game/core/GameContext.h"
#include "game/core/Level.h"
#include "game/field/BinView.h"
#include "game/field/ManagerView.h"
#include "game/items/TutorialController.h"
#include "game/model/ModelManager.h"
#include "game/model/Settings.h"

namespace game {

using engine::Vec2;

namespace {

// The pi the angle rules are written with.
constexpr float ANGLE_PI = 3.1415927f;
// Items are of a collision category of their own that does not touch itself: only bins hear of
// items, so item pairs (many, on a crowded belt) are never looked at by the physics.
constexpr uint16_t ITEM_COLLISION_CATEGORY = 0x0002;
// Seconds the drag marker takes for one turn.
constexpr float DRAG_INDICATION_TURN_TIME = 5.0f;
// Throws move at this many times their distance to the aim point per second (aimed), or at this
// fraction of the flick in pixels (unaimed); a boost's throw reaches its bin in half a second.
constexpr float AIMED_THROW_FACTOR = 8.0f;
constexpr float UNAIMED_THROW_FACTOR = 0.35f;
constexpr float BOOST_THROW_FACTOR = 2.0f;
// Flights: length bounds, the part after which the item's trail goes off, the random spread of
// where an item comes to rest in the lot bag, and the depth base of items resting in the bag.
constexpr float MIN_FLIGHT_TIME = 0.2f;
constexpr float MAX_FLIGHT_TIME = 0.5f;
constexpr float FLIGHT_SPEED_DIVISOR = 100.0f;
constexpr float FLIGHT_TRAIL_OFF = 0.25f;
constexpr float LOT_BAG_RADIUS_SPREAD = 0.35f;
constexpr float LOT_BAG_DEPTH_BASE = 500.0f;
// A colour-bin flight keeps over its own bin (see CrateFlightRoom): where its spiral would leave
// that room, the radius closes in faster over this first part of the flight, to the share of the
// start radius that fits, and goes on closing from there. The fit is found on this many points.
constexpr float FLIGHT_FIT_TIME = 0.25f;
constexpr int FLIGHT_FIT_SAMPLES = 32;

// Angle of (x, y) in degrees, in [0, 360).
float Angle360(float y, float x) {
    return std::fmod(std::atan2(y, x) * (180.0f / ANGLE_PI) + 360.0f, 360.0f);
}

// Difference of two angles in [0, 360), folded into [0, 180]: 355 and 5 are 10 apart.
float AngleDifference(float a, float b) {
    float d = std::fabs(a - b);
    return d > 180.0f ? 360.0f - d : d;
}

float FlightTime(float entrySpeed) {
    return std::max(MIN_FLIGHT_TIME, MAX_FLIGHT_TIME - entrySpeed / FLIGHT_SPEED_DIVISOR);
}

// The spiral's angle (radians) at progress t: three quarters of a turn, anticlockwise.
float SpiralAngle(float startAngle, float t) {
    return startAngle + t * -GarbageItemView::TOTAL_ROTATION * -0.017453292f;
}

// 1 at the start of a flight, falling to 0 at FLIGHT_FIT_TIME.
float FitGlide(float t) {
    const float u = std::max(0.0f, 1.0f - t / FLIGHT_FIT_TIME);
    return u * u;
}

// The room a colour-bin flight may use, in its bin's local units, measured on the crate: the
// width of the slot row, from one slot spacing above the row (stacked bins stand further apart
// than that) down to as far below the bin's centre as the row is above it. Empty for a bin
// without a crate row.
std::optional<engine::Rect> CrateFlightRoom(const BinView& binView) {
    const engine::Transform* first = binView.GetBinSlot(0);
    const engine::Transform* second = binView.GetBinSlot(1);
    const engine::Transform* last = binView.GetBinSlot(BinView::CRATE_SIZE - 1);
    if (!first || !second || !last) return std::nullopt;
    const float spacing = second->LocalPosition().x - first->LocalPosition().x;
    const float row = first->LocalPosition().y;
    const float left = first->LocalPosition().x - spacing / 2;
    const float right = last->LocalPosition().x + spacing / 2;
    return engine::Rect{left, -row, right - left, 2 * row + spacing};
}

// The share of its start radius a spiral about `target` (in the room's units) keeps once it has
// closed in, so that it stays inside `room`: 1 when the whole spiral fits as it is. Points the
// start alone puts outside (the item is still coming in from there) bind nothing.
float SpiralFit(Vec2 target, float radius, float startAngle, const engine::Rect& room) {
    float fit = 1.0f;
    for (int i = 1; i < FLIGHT_FIT_SAMPLES; ++i) {
        const float t = static_cast<float>(i) / FLIGHT_FIT_SAMPLES;
        const float a = SpiralAngle(startAngle, t);
        const float glide = FitGlide(t);
        const float r = radius * (1.0f - t);
        const struct {
            float v, lo, hi;
        } axes[] = {{r * std::cos(a), room.x - target.x, room.x + room.w - target.x},
                    {r * std::sin(a), room.y - target.y, room.y + room.h - target.y}};
        for (const auto& axis : axes) {
            if (std::fabs(axis.v) < 1e-6f) continue;
            // The radius factor that just reaches the room's edge on this axis.
            const float reach = (axis.v > 0 ? axis.hi : axis.lo) / axis.v;
            if (reach >= glide && glide < 1.0f) fit = std::min(fit, (reach - glide) / (1.0f - glide));
        }
    }
    return std::max(fit, 0.0f);
}

// Screen movement (pixels, y down) as a world-oriented vector (y up).
Vec2 ScreenDeltaUp(Vec2 from, Vec2 to) {
    return {to.x - from.x, from.y - to.y};
}

engine::Camera* MainCamera(const engine::Component& c) {
    return engine::Camera::Main(&c.scene());
}

}  // namespace

void GarbageItemView::Awake() {
    // The marker is part of the template, so it can be shown before Init.
    if (engine::GameObject* marker = gameObject()->Find(DRAG_INDICATION))
        m_dragIndication = marker->GetComponent<engine::SpriteRenderer>();
}

void GarbageItemView::Init(std::shared_ptr<GarbageItem> garbageItem, const Belt& belt, int sorting) {
    constexpr const char* WHO = "GarbageItemView";
    const GameContext& context = GameContext::Of(scene());
    m_field = GameContext::Require(context.managerView, WHO, "ManagerView");
    m_model = GameContext::Require(context.modelManager, WHO, "ModelManager");
    m_sounds = GameContext::Require(context.soundsController, WHO, "SoundsController");
    m_tutorial = GameContext::Require(context.tutorialController, WHO, "TutorialController");
    engine::GameObject* go = gameObject();
    m_spriteRenderer = go->GetComponent<engine::SpriteRenderer>();
    m_garbageItemModel = std::move(garbageItem);
    m_spriteRenderer->SetSprite(m_garbageItemModel->Sprite());

    if (m_garbageItemModel->BinType() == BinTypes::LotBag) {
        engine::GameObject* boost = scene().Instantiate(m_field->BoostIndicationTemplate(), go);
        boost->transform().SetLocalPosition({0, 0});
        boost->transform().SetLocalScale(1.0f);
        m_boostIndication = engine::Ref<engine::GameObject>(boost);
        const std::string& name = m_garbageItemModel->Name();
        if (ModelManager::IsBoostItem(name)) {
            std::optional<BinTypes> clears = ModelManagerTypes::CoinNameToBinType(name);
            engine::SpriteRenderer* badge = nullptr;
            for (const auto& child : boost->Children())
                if ((badge = child->GetComponentInChildren<engine::SpriteRenderer>(true))) break;
            if (badge && clears) {
                badge->SetEnabled(true);
                if (auto shown = m_model->GetItemByGroup(*clears, "", m_garbageItemModel->InternalIndex()))
                    badge->SetSprite(shown->Sprite());
            }
        }
    }

    if (engine::GameObject* trail = go->Find(ITEM_TRAIL))
        m_trail = trail->GetComponent<engine::TrailRenderer>();
    else
        m_trail = go->GetComponentInChildren<engine::TrailRenderer>(true);
    m_collider = go->AddComponent<engine::PolygonCollider2D>(m_garbageItemModel->Sprite());
    m_collider->SetBodyType(engine::Collider2D::BodyType::Dynamic);
    m_collider->SetCollisionFilter(ITEM_COLLISION_CATEGORY,
                                   engine::Collider2D::ALL_CATEGORIES & ~ITEM_COLLISION_CATEGORY);

    const Vec2 start = belt.GetMyStartPoint();
    float lateralOffset = 0;
    const int rotation = belt.BeltRotation();
    if (rotation == 0 || rotation == 180) {
        m_isVertical = true;
        const engine::Rect bounds = m_spriteRenderer->Bounds();
        const float b = (belt.BeltWidth() - std::max(bounds.w, bounds.h)) / 3.0f;
        lateralOffset = engine::Random::Range(-b, b);
    }
    m_orgStartX = start.x + lateralOffset;
    m_orgStartY = start.y;
    m_orgSorting = sorting;

    m_spriteRenderer->SetSortingOrder(sorting);
    if (m_dragIndication) m_dragIndication->SetSortingOrder(sorting);
    transform().SetLocalScale(ORG_SCALE);
    transform().SetLocalPosition({m_orgStartX, m_orgStartY});
    transform().SetZ(0);

    m_moveSpeed = belt.GetBeltSpeed();
    m_itemStatus = ItemStatus::OnBelt;
    ShowSymbol(Settings::Current().ColourBlindSymbols());
}

void GarbageItemView::ShowSymbol(bool show) {
    if (!m_garbageItemModel || !ModelManager::IsBoostItem(m_garbageItemModel->Name())) return;
    const std::optional<BinTypes> clears = ModelManagerTypes::CoinNameToBinType(m_garbageItemModel->Name());
    if (!clears) return;
    if (!m_symbol) {
        if (!show) return;
        engine::GameObject* go = scene().Create(BinView::SYMBOL_OBJECT, gameObject());
        go->transform().SetLocalPosition(SYMBOL_POSITION);
        go->transform().SetLocalScale(SYMBOL_SCALE);
        m_symbol = go->AddComponent<engine::SpriteRenderer>(
            engine::SpriteAssets::Load(BinView::SymbolSpritePath(*clears)));
        m_symbol->SetSortingOrder(m_spriteRenderer->SortingOrder() + 1);
    }
    m_symbol->gameObject()->SetActive(show);
}

void GarbageItemView::Update() {
    // The symbol stays just over the item whatever order the item is drawn in (on a belt, held).
    if (m_symbol && m_spriteRenderer) m_symbol->SetSortingOrder(m_spriteRenderer->SortingOrder() + 1);
    switch (m_itemStatus) {
        case ItemStatus::OnBelt:
        case ItemStatus::Flying:
            transform().SetLocalPosition(transform().LocalPosition() +
                                         m_moveSpeed * engine::Time::DeltaTime());
            CheckOutOfBounds();
            break;
        case ItemStatus::Dragging:
            FollowPointer(engine::Input::PointerPosition());
            break;
        case ItemStatus::InBin:
        case ItemStatus::OutOfBounds:
            break;
    }
}

bool GarbageItemView::CheckOutOfBounds() {
    const Vec2 p = transform().LocalPosition();
    const bool out =
        p.y < -OUT_OF_BOUNDS_Y || p.x > OUT_OF_BOUNDS_X || p.x < -OUT_OF_BOUNDS_X || p.y > OUT_OF_BOUNDS_Y;
    if (!out) return false;
    OnOutOfBounds.Invoke(this);
    scene().Destroy(gameObject());
    return true;
}

void GarbageItemView::EnableDisableDragIndication(bool show) {
    if (!SORTLINE_EXPECT(m_dragIndication)) return;
    if (show) {
        m_dragIndicationActiveInLevel = true;
        engine::GameObject* marker = m_dragIndication->gameObject();
        // The marker is shown again on the same item after every change of the item list: keep
        // the one endless turn it already has instead of stacking another (which would speed it up).
        if (!engine::TweenSystem::Of(*marker).IsTweening(*marker))
            engine::Tweens::RotateBy(*marker, 360.0f, DRAG_INDICATION_TURN_TIME)
                .SetSpace(engine::Space::Local)
                .SetEase(engine::Ease::Linear)
                .SetLoop(engine::LoopMode::Restart, engine::TweenOptions::FOREVER);
        m_dragIndication->SetEnabled(true);
    } else {
        m_dragIndication->SetEnabled(false);
    }
}

GarbageItemView::BinTypes GarbageItemView::GetBinType() const {
    return m_garbageItemModel->BinType();
}

float GarbageItemView::GetCenterOffsetY(const Bin& bin) {
    return bin.BinType() == BinTypes::LotBag ? BIN_Y_OFFSET_LOT : BIN_Y_OFFSET;
}

Vec2 GarbageItemView::AimPoint(const Bin& bin) {
    return bin.BinCenter() + Vec2{0, GetCenterOffsetY(bin)};
}

void GarbageItemView::SetTrailLit(bool lit) {
    if (!SORTLINE_EXPECT(m_trail)) return;
    if (lit) m_trail->Clear();
    m_trail->SetEnabled(lit);
}

void GarbageItemView::FollowPointer(Vec2 pointer) {
    if (m_itemStatus != ItemStatus::Dragging) return;
    engine::Camera* cam = MainCamera(*this);
    if (!cam) return;
    const engine::Ray ray = cam->ScreenPointToRay(pointer);
    // An orthographic camera's rays run straight into the screen: the point at `distance` along it
    // has the ray origin's x and y.
    transform().SetPosition(ray.origin + ray.direction * distance + startDist);
    m_field->UpdateTrail(transform().Position(), false);
}

void GarbageItemView::NewStartDrag(Vec2 pointer, std::optional<Vec2> offsetMousePosition) {
    if (m_dragIndicationActiveInLevel) EnableDisableDragIndication(false);
    engine::Camera* cam = MainCamera(*this);
    m_intialMouseOffset = {};
    if (offsetMousePosition && cam)
        m_intialMouseOffset = cam->WorldToScreenPoint(transform().LocalPosition()) - *offsetMousePosition;
    m_sounds->PlayDrag(true);

    m_itemStatus = ItemStatus::Dragging;
    transform().SetLocalScale(DRAG_SCALE);

    const Vec2 world = transform().Position();
    if (cam) {
        const Vec2 toCamera = world - cam->Position();
        const float dz = transform().Z() - cam->transform().Z();
        distance = std::sqrt(toCamera.LengthSq() + dz * dz);
        const engine::Ray ray = cam->ScreenPointToRay(pointer);
        startDist = world - (ray.origin + ray.direction * distance);
    }
    m_field->UpdateTrail(world, true);
    SetTrailLit(true);
    m_startDragTime = engine::Time::GameTimeF();
    m_startDragPos = pointer;
    m_startDragWorld =
        cam ? cam->ScreenToWorldPoint(m_startDragPos + m_intialMouseOffset) : transform().LocalPosition();
    m_spriteRenderer->SetSortingOrder(HELD_SORTING);
}

void GarbageItemView::CancelDrag() {
    if (m_itemStatus != ItemStatus::Dragging) return;
    ReturnToBelt();
}

void GarbageItemView::AttemptSwipe(Vec2 pointer, Level* level) {
    if (m_dragIndicationActiveInLevel) EnableDisableDragIndication(false);
    if (m_itemStatus != ItemStatus::Dragging) return;
    if (engine::GameObject* boost = m_boostIndication.Get()) boost->SetActive(false);

    bool throwGoesAhead = false;
    std::optional<BinTypes> aimedAt;
    engine::Camera* cam = MainCamera(*this);
    const bool quick = engine::Time::GameTimeF() - m_startDragTime < MAX_SWIPE_TIME;
    if (quick && cam) {
        const Vec2 v = ScreenDeltaUp(m_startDragPos, pointer);
        const float swipeAngle = Angle360(v.y, v.x);
        const Vec2 origin = m_startDragWorld;

        std::vector<Bin*> bins;
        if (level) {
            for (Bin& bin : level->Bins()) {
                const Vec2 aim = AimPoint(bin);
                bin.SetCurrAngleDiff(
                    AngleDifference(Angle360(aim.y - origin.y, aim.x - origin.x), swipeAngle));
                bins.push_back(&bin);
            }
        }
        std::stable_sort(bins.begin(), bins.end(),
                         [](const Bin* a, const Bin* b) { return a->CurrAngleDiff() < b->CurrAngleDiff(); });

        if (!bins.empty() && bins.front()->CurrAngleDiff() < MAX_ANGLE_DIFF) {
            m_swipe = (AimPoint(*bins.front()) - transform().LocalPosition()) * AIMED_THROW_FACTOR;
            aimedAt = bins.front()->BinType();
        } else {
            m_swipe = v * UNAIMED_THROW_FACTOR;
        }
        engine::Logf("Swipe:{}", m_swipe.Length());
        throwGoesAhead = m_swipe.Length() > MIN_SWIPE_DISTANCE;
    }

    if (throwGoesAhead && m_tutorial->CanSwipe()) {
        m_tutorial->ItemSuccesfullySwiped();
        m_sounds->PlayWoosh(1.0f);
        transform().SetLocalScale(FLY_SCALE);
        // Only a throw that goes ahead binds the item to its bin; a refused or too short one
        // leaves it free for any bin (and keeps an aim a boost gave it).
        if (aimedAt) m_autoSwipeToBinActive = aimedAt;
        m_moveSpeed = m_swipe;
        m_itemStatus = ItemStatus::Flying;
        OnThrown.Invoke(this);
    } else {
        ReturnToBelt();
        // Let go too soon for a drag: the tutorial says why the item went back.
        if (quick) m_tutorial->ItemReleasedTooSoon();
    }
}

void GarbageItemView::ReturnToBelt() {
    if (m_dragIndicationActiveInLevel) EnableDisableDragIndication(true);
    m_sounds->PlayDrag(false);
    m_spriteRenderer->SetSortingOrder(m_orgSorting);
    SetTrailLit(false);
    if (engine::GameObject* boost = m_boostIndication.Get()) boost->SetActive(true);
    transform().SetLocalScale(ORG_SCALE);

    Vec2 p = m_startDragWorld;
    if (m_isVertical)
        p.x = m_orgStartX;
    else
        p.y = m_orgStartY;
    transform().SetLocalPosition(p);
    m_itemStatus = ItemStatus::OnBelt;
}

void GarbageItemView::AutoSwipeMeToBin(const Bin& bin) {
    m_moveSpeed = (AimPoint(bin) - transform().LocalPosition()) * BOOST_THROW_FACTOR;
    m_autoSwipeToBinActive = bin.BinType();
    m_itemStatus = ItemStatus::Flying;
}

void GarbageItemView::ItemHitBin(BinView* binView, std::optional<Vec2> contactPoint) {
    // A wrong bin shows the player the right one, when the level has it.
    if (binView->GetModel().BinType() != GetBinType())
        if (BinView* right = BinView::LevelBinFor(scene(), GetBinType())) right->PulseHint();
    if (m_dragIndicationActiveInLevel) EnableDisableDragIndication(false);
    if (GetBinType() == BinTypes::LotBag)
        if (engine::GameObject* boost = m_boostIndication.Get()) scene().Destroy(boost);
    if (m_collider) m_collider->SetEnabled(false);
    m_itemStatus = ItemStatus::InBin;
    m_spriteRenderer->SetSortingOrder(m_orgSorting);
    transform().SetLocalScale(ORG_SCALE);

    const float entrySpeed = m_moveSpeed.Length();
    engine::Ref<engine::GameObject> self(gameObject());
    if (binView->GetModel().BinType() == BinTypes::LotBag)
        StartRoutine(GarbageItemToLotBagAnim(self, binView, entrySpeed, contactPoint));
    else
        StartRoutine(GarbageItemToBinAnim(self, binView, entrySpeed, contactPoint));
}

Vec2 GarbageItemView::FlightPoint(const Flight& flight, float progress) {
    const float a = SpiralAngle(flight.startAngle, progress);
    const float r = (flight.startRadius - progress * flight.startRadius) *
                        (flight.radiusFit + (1.0f - flight.radiusFit) * FitGlide(progress)) +
                    flight.radiusChange;
    return {flight.centre.x + r * std::cos(a) + flight.offset.x,
            flight.centre.y + r * std::sin(a) + flight.offset.y};
}

engine::Routine GarbageItemView::Spiral(engine::Transform& t, Flight flight) {
    const float itemStartScale = t.LocalScale().x;
    float timeCounter = 0;
    bool trailOff = false;
    while (timeCounter < flight.time) {
        timeCounter += engine::Time::DeltaTime();
        const float progress = timeCounter / flight.time;
        if (!trailOff && progress > FLIGHT_TRAIL_OFF) {
            SetTrailLit(false);
            trailOff = true;
        }
        if (flight.greys) {
            const float g = 1.0f - FINAL_COLOR * progress;
            m_spriteRenderer->SetColor({g, g, g, 1});
        }
        const float s = itemStartScale - FINAL_SIZE * progress;
        t.SetLocalScale({s, s});
        t.SetLocalPosition(FlightPoint(flight, progress));
        if (flight.flat) t.SetZ(0);
        co_await engine::EndOfFrame{};
    }
}

engine::Routine GarbageItemView::GarbageItemToBinAnim(engine::Ref<engine::GameObject> garbageItem,
                                                      BinView* binView, float entrySpeed,
                                                      std::optional<Vec2> /*contactPoint*/) {
    engine::Ref<BinView> binRef(binView);
    const Bin bin = binView->GetModel();
    const bool isMatch = bin.BinType() == GetBinType();
    const int binSlotIndex = binView->GetCurrSlotIndex();
    engine::Transform* slot = binView->GetBinSlot(binSlotIndex);
    if (isMatch) binView->IncCurrSlotIndex();
    const bool isBinFull = binView->IsBinFull();
    engine::Transform& t = garbageItem->transform();
    const Vec2 start = t.LocalPosition();
    // The spiral turns about the slot itself and starts where the item is: the slot row is the
    // crate's opening, so the item closes in on the place the crate then shows it in. (Raised
    // above the row, as a throw's aim point is, a spiral over a bin with another bin above it
    // would circle over that other bin.)
    Flight flight;
    flight.centre = bin.BinCenter() + (slot ? slot->LocalPosition() : Vec2{});
    flight.startRadius = Vec2::Distance(start, flight.centre);
    flight.startAngle = std::atan2(start.y - flight.centre.y, start.x - flight.centre.x);
    engine::Logf("Start Angle: {}", flight.startAngle);
    const std::optional<engine::Rect> room = CrateFlightRoom(*binView);
    if (room)
        flight.radiusFit =
            SpiralFit(flight.centre - bin.BinCenter(), flight.startRadius, flight.startAngle, *room);
    flight.time = FlightTime(entrySpeed);
    flight.flat = true;
    co_await Spiral(t, flight);

    m_spriteRenderer->SetEnabled(false);
    if (!binRef) co_return;
    if (isMatch) binView->EnableSlotItem(binSlotIndex, m_spriteRenderer->GetSprite());
    if (isBinFull) binView->FlyBin();
}

engine::Routine GarbageItemView::GarbageItemToLotBagAnim(engine::Ref<engine::GameObject> garbageItem,
                                                         BinView* binView, float entrySpeed,
                                                         std::optional<Vec2> /*contactPoint*/) {
    engine::Ref<BinView> binRef(binView);
    const Bin bin = binView->GetModel();
    const float offsetY = GetCenterOffsetY(bin);
    engine::Transform& t = garbageItem->transform();
    const Vec2 start = t.LocalPosition();
    // About the bag's centre, drawn raised by the bag's offset; each item comes to rest a little
    // nearer or farther than the last.
    Flight flight;
    flight.centre = bin.BinCenter();
    flight.offset = {0, offsetY};
    flight.startRadius = Vec2::Distance(start, flight.centre);
    flight.startAngle = std::atan2(start.y - flight.centre.y + offsetY, start.x - flight.centre.x);
    engine::Logf("Start Angle: {}", flight.startAngle);
    flight.time = FlightTime(entrySpeed);
    flight.radiusChange = engine::Random::Range(-LOT_BAG_RADIUS_SPREAD, LOT_BAG_RADIUS_SPREAD);
    flight.greys = true;
    co_await Spiral(t, flight);

    if (!binRef) co_return;
    engine::GameObject* bag = binView->gameObject();
    garbageItem->SetParent(bag, true);
    m_spriteRenderer->SetSortingOrder(IN_BAG_SORTING);
    co_await engine::EndOfFrame{};
    // Each later item rests a little nearer to the viewer.
    t.SetZ(LOT_BAG_DEPTH_BASE - static_cast<float>(bag->ChildCount()));
}

}  // namespace game
