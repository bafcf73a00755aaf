#include "engine/render/SpriteRenderer.h"

#include <cmath>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"

namespace engine {

Vec2 SpriteRenderer::Size() const {
    if (m_drawMode == DrawMode::Tiled) return m_tiledSize;
    return m_sprite ? m_sprite->WorldSize() : Vec2{};
}

Rect SpriteRenderer::LocalRect() const {
    const Vec2 size = Size();
    const Vec2 pivot = m_sprite ? m_sprite->pivot : Vec2{0.5f, 0.5f};
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

Affine SpriteRenderer::LocalToWorldFlipped() const {
    Affine m = transform().LocalToWorld();
    if (m_flipX || m_flipY) m = m * Affine{m_flipX ? -1.0f : 1.0f, 0, 0, m_flipY ? -1.0f : 1.0f, 0, 0};
    return m;
}

Rect SpriteRenderer::Bounds() const {
    const Affine m = LocalToWorldFlipped();
    const Rect r = LocalRect();
    if (!m_sprite || r.w <= 0 || r.h <= 0) {
        const Vec2 p = transform().Position();
        return {p.x, p.y, 0, 0};
    }
    const Vec2 pts[4] = {m.Apply({r.x, r.y}), m.Apply({r.x + r.w, r.y}), m.Apply({r.x + r.w, r.y + r.h}),
                         m.Apply({r.x, r.y + r.h})};
    Vec2 lo = pts[0], hi = pts[0];
    for (const Vec2& p : pts) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

void SpriteRenderer::Draw(const RenderContext& ctx) {
    if (!m_sprite || !m_sprite->image || m_color.a <= 0) return;
    const Sprite& s = *m_sprite;
    if (s.region.w <= 0 || s.region.h <= 0 || s.pixelsPerUnit <= 0) return;
    const Affine m = ctx.worldToScreen * LocalToWorldFlipped();
    const Rect r = LocalRect();
    if (r.w <= 0 || r.h <= 0) return;

    // Local rectangle [x0, x1] x [y0, y1] (y up) with its source region (image y down).
    auto quad = [&](float x0, float y0, float x1, float y1, const Rect& src) {
        const Vec2 corners[4] = {m.Apply({x0, y1}), m.Apply({x1, y1}), m.Apply({x1, y0}), m.Apply({x0, y0})};
        ctx.renderer.DrawQuad(s.image.get(), src, corners, m_color);
    };

    if (m_drawMode == DrawMode::Simple) {
        quad(r.x, r.y, r.x + r.w, r.y + r.h, s.region);
        return;
    }

    const TilesKey key{m, r, s.region, s.pixelsPerUnit};
    if (m_tilesKept && std::memcmp(&key, &m_tilesKey, sizeof key) == 0) {
        ctx.renderer.DrawQuads(s.image.get(), m_tiles.data(), static_cast<int>(m_tiles.size()), m_color);
        return;
    }
    m_tilesKept = false;

    // Tiles from the bottom-left corner; the last column and row keep the left / bottom part
    // of the picture.
    const Vec2 tile = s.WorldSize();
    const int cols = static_cast<int>(std::ceil(r.w / tile.x - 1e-4f));
    const int rows = static_cast<int>(std::ceil(r.h / tile.y - 1e-4f));
    if (cols <= 0 || rows <= 0) return;
    if (static_cast<long long>(cols) * rows > MAX_TILES) {
        if (!m_warnedTiles)
            Logf("tiled sprite {} on {} needs {}x{} tiles, more than {}: not drawn", s.name,
                 gameObject()->Name(), cols, rows, MAX_TILES);
        m_warnedTiles = true;
        return;
    }
    // The part of the picture a tile shows: all of it but in the last column and row, where the
    // left / bottom part of `full` source pixels for `fraction` of the tile. A cut that falls
    // within a hair of a whole pixel is that pixel: the rounding of the fraction must not turn
    // 56 source rows into 55.99998 (drawn stretched from 55, and through the slow path).
    auto cut = [](float full, float fraction) {
        if (fraction >= 1.0f) return full;
        const float px = full * fraction;
        const float whole = std::round(px);
        return std::fabs(px - whole) < 1e-3f ? whole : px;
    };
    // Neighbouring tiles share their edge coordinates exactly (each edge is computed once from
    // its index), so the rasteriser leaves no seam between them. All of them go to the renderer
    // at once.
    m_tiles.clear();
    for (int row = 0; row < rows; ++row) {
        const float y0 = r.y + row * tile.y;
        const float y1 = row + 1 < rows ? r.y + (row + 1) * tile.y : r.y + r.h;
        const float h = row + 1 < rows ? s.region.h : cut(s.region.h, (y1 - y0) / tile.y);
        for (int col = 0; col < cols; ++col) {
            const float x0 = r.x + col * tile.x;
            const float x1 = col + 1 < cols ? r.x + (col + 1) * tile.x : r.x + r.w;
            const float w = col + 1 < cols ? s.region.w : cut(s.region.w, (x1 - x0) / tile.x);
            m_tiles.push_back({Rect{s.region.x, s.region.y + (s.region.h - h), w, h},
                               {m.Apply({x0, y1}), m.Apply({x1, y1}), m.Apply({x1, y0}), m.Apply({x0, y0})}});
        }
    }
    m_tilesKey = key;
    m_tilesKept = true;
    ctx.renderer.DrawQuads(s.image.get(), m_tiles.data(), static_cast<int>(m_tiles.size()), m_color);
}

}  // namespace engine
