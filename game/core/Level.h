#pragma once
// One level of play: its bins, belts and item list, as the level reader builds it.
#include <string>
#include <vector>

#include "game/core/Belt.h"
#include "game/core/Bin.h"
#include "game/core/ModelManagerTypes.h"

namespace game {

class Level {
  public:
    Level() = default;

    std::vector<Bin>& Bins() { return m_bins; }
    const std::vector<Bin>& Bins() const { return m_bins; }
    std::vector<Belt>& Belts() { return m_belts; }
    const std::vector<Belt>& Belts() const { return m_belts; }
    // The item entries in creation order: entry k is used by the k-th created item.
    std::vector<std::string>& Items() { return m_items; }
    const std::vector<std::string>& Items() const { return m_items; }
    int NumItems() const { return m_numItems; }
    void SetNumItems(int v) { m_numItems = v; }
    float ItemsCreateInterval() const { return m_itemsCreateInterval; }
    void SetItemsCreateInterval(float v) { m_itemsCreateInterval = v; }
    int MakeRandom() const { return m_makeRandom; }
    std::vector<std::string>& Specials() { return m_specials; }
    const std::vector<std::string>& Specials() const { return m_specials; }
    // The types of the bins, one per bin in bin order, repeats kept.
    std::vector<ModelManagerTypes::BinTypes>& BinTypes() { return m_binTypes; }
    const std::vector<ModelManagerTypes::BinTypes>& BinTypes() const { return m_binTypes; }
    int MaxScore() const { return m_maxScore; }
    void SetMaxScore(int v) { m_maxScore = v; }

  private:
    std::vector<Bin> m_bins;
    std::vector<Belt> m_belts;
    std::vector<std::string> m_items;
    int m_numItems = 0;
    float m_itemsCreateInterval = 0;
    int m_makeRandom = 0;
    std::vector<std::string> m_specials;
    std::vector<ModelManagerTypes::BinTypes> m_binTypes;
    int m_maxScore = 0;
};

}  // namespace game
