#pragma once

namespace game {

// The result of one level: the point rows the summary shows, the organic matter gathered, the
// total, and the yardsticks (base score and maximum score) the stars are placed against.
class LevelScore {
  public:
    int RecycleScore() const { return m_recycleScore; }
    void SetRecycleScore(int v) { m_recycleScore = v; }
    int LotBagScore() const { return m_lotBagScore; }
    void SetLotBagScore(int v) { m_lotBagScore = v; }
    int SaveAllItemsScore() const { return m_saveAllItemsScore; }
    void SetSaveAllItemsScore(int v) { m_saveAllItemsScore = v; }
    int LongestComboScore() const { return m_longestComboScore; }
    void SetLongestComboScore(int v) { m_longestComboScore = v; }
    int PerfectGameScore() const { return m_perfectGameScore; }
    void SetPerfectGameScore(int v) { m_perfectGameScore = v; }
    float OrganicMatter() const { return m_organicMatter; }
    void SetOrganicMatter(float v) { m_organicMatter = v; }
    int TotalScore() const { return m_totalScore; }
    void SetTotalScore(int v) { m_totalScore = v; }
    int NumStars() const { return m_numStars; }
    int LevelBaseScore() const { return m_levelBaseScore; }
    int MaxScore() const { return m_maxScore; }

    // Stores the two yardsticks and forms the total from the five point rows as they stand.
    void SetTotalAndBaseScores(int levelBaseScore, int maxScore);

  private:
    int m_recycleScore = 0;
    int m_lotBagScore = 0;
    int m_saveAllItemsScore = 0;
    int m_longestComboScore = 0;
    int m_perfectGameScore = 0;
    float m_organicMatter = 0;
    int m_totalScore = 0;
    int m_numStars = 0;
    int m_levelBaseScore = 0;
    int m_maxScore = 0;
};

}  // namespace game
