#pragma once
// Draws a sprite at its object's world transform (position, rotation, scale), tinted by a colour,
// mirrored by flipX / flipY about its pivot. Tiled mode repeats the sprite at its natural size to
// fill a set world size (anchored by the sprite's pivot), cutting the last row and column.
#include <algorithm>
#include <memory>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/WorldRenderer.h"

namespace engine {

class SpriteRenderer : public WorldRenderer {
  public:
    enum class DrawMode { Simple, Tiled };

    SpriteRenderer() = default;
    explicit SpriteRenderer(std::shared_ptr<Sprite> sprite) : m_sprite(std::move(sprite)) {}

    const std::shared_ptr<Sprite>& GetSprite() const { return m_sprite; }
    void SetSprite(std::shared_ptr<Sprite> sprite) { m_sprite = std::move(sprite); }
    // Tint: multiplies the sprite's pixels (alpha too).
    Color GetColor() const { return m_color; }
    void SetColor(Color c) { m_color = c; }
    bool FlipX() const { return m_flipX; }
    bool FlipY() const { return m_flipY; }
    void SetFlipX(bool f) { m_flipX = f; }
    void SetFlipY(bool f) { m_flipY = f; }

    DrawMode GetDrawMode() const { return m_drawMode; }
    void SetDrawMode(DrawMode m) { m_drawMode = m; }
    // World size (before the object's scale) to fill in tiled mode; setting it turns tiling on.
    Vec2 TiledSize() const { return m_tiledSize; }
    void SetTiledSize(Vec2 worldSize) {
        m_tiledSize = {std::max(0.0f, worldSize.x), std::max(0.0f, worldSize.y)};
        m_drawMode = DrawMode::Tiled;
    }
    // Local size drawn (before the object's scale): the sprite's size, or the tiled size.
    Vec2 Size() const;

    Rect Bounds() const override;
    void Draw(const RenderContext& ctx) override;

    // A tiled sprite never draws more tiles than this (a tiny sprite over a huge area): beyond
    // it, it draws nothing and logs one line.
    static constexpr int MAX_TILES = 4096;

  private:
    // Local rectangle drawn, with the pivot at the origin.
    Rect LocalRect() const;
    Affine LocalToWorldFlipped() const;

    std::shared_ptr<Sprite> m_sprite;
    Color m_color = Color::White();
    bool m_flipX = false, m_flipY = false;
    DrawMode m_drawMode = DrawMode::Simple;
    Vec2 m_tiledSize{1, 1};
    bool m_warnedTiles = false;
    std::vector<Quad> m_tiles;  // the tiles of the last tiled draw
    // What m_tiles were worked out from, compared bit for bit: a tiled sprite that has not moved
    // (the floor, a belt's edges) draws the same tiles again without working them out.
    struct TilesKey {
        Affine m;
        Rect local, region;
        float pixelsPerUnit;
    };
    static_assert(sizeof(TilesKey) == 15 * sizeof(float), "compared as bytes: no padding");
    TilesKey m_tilesKey{};
    bool m_tilesKept = false;
};

}  // namespace engine
