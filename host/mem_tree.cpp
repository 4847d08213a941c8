// The in-memory tree model.
#include "treeout/host/mem_tree.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <numeric>
#include <utility>

#include "treeout/tree/alg_settings.h"

namespace host {

namespace {

// The sample's numeric value is the index into the list. A sample the list does not reach reads as
// 0, so a node given one count answers 0 for any other sample.
double PerSample(std::span<const double> values, tree_800::DataSample sample) {
  const int i = static_cast<int>(sample);
  if (i < 0 || static_cast<std::size_t>(i) >= values.size()) return 0.0;
  return values[i];
}

// Null comes back both for a sample beyond the list and for one whose stored entry is null, so
// callers cannot tell the two apart.
template <typename T>
const T* PerSampleInfo(std::span<T* const> infos, tree_800::DataSample sample) {
  const int i = static_cast<int>(sample);
  if (i < 0 || static_cast<std::size_t>(i) >= infos.size()) return nullptr;
  return infos[i];
}

// `outside` is chosen by the caller because a missing frequency reads as 0 while a missing
// probability reads as -1.
double At(const double* values, std::size_t size, int i, double outside) {
  if (values == nullptr || i < 0 || static_cast<std::size_t>(i) >= size) {
    return outside;
  }
  return values[i];
}

// Gives a new heap copy that the caller must delete, or null when `i` is out of range. The copy
// stays valid if the node's own list later moves.
tree_800::SplitRule* CopyRule(std::span<const tree_800::SplitRule> rules,
                              int i) {
  if (i < 0 || static_cast<std::size_t>(i) >= rules.size()) return nullptr;
  return new tree_800::SplitRule(rules[i]);
}

// Where `list` begins in `whole`, or null for an empty list.
const double* Within(double* whole, std::size_t offset,
                     const std::vector<double>& list) {
  // Null marks a list that was not given. An offset pointer would instead land on the next list's
  // values or past the end.
  return list.empty() ? nullptr : whole + offset;
}

}  // namespace

// ---------------------------------------------------------------------------

MemClsInfo::MemClsInfo(int predicted, std::vector<double> frequency,
                       std::vector<double> proportion,
                       std::vector<double> probability)
    : predicted_(predicted),
      categories_(frequency.size()),
      frequency_(nullptr),
      proportion_(nullptr),
      probability_(nullptr) {
  // All three lists share one array, laid end to end. With 2 frequencies, no proportions and 2
  // probabilities, it holds 4 values, proportion_ is null and probability_ starts at offset 2.
  // Lookups check every list against the frequency count, so the other two must be empty or at
  // least that long.
  const std::size_t total =
      frequency.size() + proportion.size() + probability.size();
  if (total != 0) owned_.reset(new double[total]);
  double* next = owned_.get();
  for (const std::vector<double>* list :
       {&frequency, &proportion, &probability}) {
    std::copy(list->begin(), list->end(), next);
    next += list->size();
  }
  frequency_ = Within(owned_.get(), 0, frequency);
  proportion_ = Within(owned_.get(), frequency.size(), proportion);
  probability_ =
      Within(owned_.get(), frequency.size() + proportion.size(), probability);
  // The sum serves only to derive proportions, so it is skipped when they were given.
  if (proportion_ == nullptr) {
    frequencySum_ = std::accumulate(frequency.begin(), frequency.end(), 0.0);
  }
}

// Borrows the arrays instead of copying them, so they must outlive this object. NewClsInfo passes
// arrays held in the tree's storage.
MemClsInfo::MemClsInfo(int predicted, std::span<const double> frequency,
                       const double* proportion, const double* probability)
    : predicted_(predicted),
      categories_(frequency.size()),
      frequency_(frequency.data()),
      proportion_(proportion),
      probability_(probability) {
  if (proportion_ == nullptr) {
    frequencySum_ = std::accumulate(frequency.begin(), frequency.end(), 0.0);
  }
}

double MemClsInfo::GetCategoryFrequency(int i) const {
  return At(frequency_, categories_, i, 0.0);
}

// Given proportions win; otherwise the share is frequency over sum. Frequencies {80, 120} sum to
// 200 and give 0.4 and 0.6.
double MemClsInfo::GetCategoryProportion(int i) const {
  if (proportion_ != nullptr) return At(proportion_, categories_, i, 0.0);
  // This branch reads frequency_ directly rather than through At, so it needs its own range check.
  if (i < 0 || static_cast<std::size_t>(i) >= categories_) return 0.0;
  // With all frequencies zero the division would give NaN; 0 is returned instead.
  return frequencySum_ == 0.0 ? 0.0 : frequency_[i] / frequencySum_;
}

double MemClsInfo::GetCategoryProbability(int i) const {
  // -1 cannot be mistaken for a real probability of 0, so it tells the caller that none is known.
  return At(probability_, categories_, i, -1.0);
}

int MemClsInfo::GetCategoryCount() const {
  return static_cast<int>(categories_);
}

// Keeps its own copy of the distribution, which distribution_ then views. An empty list allocates
// nothing and leaves the view empty.
MemRegInfo::MemRegInfo(double mean, double stdDev, double prediction,
                       std::vector<double> distribution)
    : mean_(mean), stdDev_(stdDev), prediction_(prediction) {
  if (distribution.empty()) return;
  owned_.reset(new double[distribution.size()]);
  std::copy(distribution.begin(), distribution.end(), owned_.get());
  distribution_ = {owned_.get(), distribution.size()};
}

// Views the caller's values without copying, so they must outlive this object.
MemRegInfo::MemRegInfo(double mean, double stdDev, double prediction,
                       std::span<const double> distribution)
    : mean_(mean),
      stdDev_(stdDev),
      prediction_(prediction),
      distribution_(distribution) {}

int MemRegInfo::GetDistributionCount() const {
  return static_cast<int>(distribution_.size());
}

double MemRegInfo::GetDistributionFrequency(int i) const {
  return At(distribution_.data(), distribution_.size(), i, 0.0);
}

// ---------------------------------------------------------------------------

MemNode::~MemNode() {
  // Rules and infos sit in the tree's storage, which releases bytes without running destructors,
  // so they are destroyed here by hand. Children are left alone: the tree destroys every node
  // through its own list.
  DestroyRules(splits_);
  DestroyRules(surrogates_);
  DestroyInfos(cls_);
  DestroyInfos(reg_);
}

void MemNode::DestroyRules(GrowingList<tree_800::SplitRule>& list) {
  for (std::size_t i = 0; i < list.size; ++i) list.data[i].~SplitRule();
  // Data and room are kept, so the list is empty but still usable by AppendRule.
  list.size = 0;
}

template <typename Info>
void MemNode::DestroyInfos(std::span<Info*>& list) {
  // Made in the storage, so only their destructors run.
  for (Info* info : list) {
    // A null entry stands for a sample without an info.
    if (info != nullptr) info->~Info();
  }
  list = {};
}

void MemNode::CopyCount(std::span<const double> perSample) {
  count_ = storage_->Copy(perSample);
}

void MemNode::CopyTotalFrequency(std::span<const double> perSample) {
  totalFrequency_ = storage_->Copy(perSample);
  // A separate flag, because an empty list that was set must still count as set; GetTotalFrequency
  // then answers 0 rather than falling back to the counts.
  hasTotalFrequency_ = true;
}

// Each call takes a fresh array one entry longer and copies the old one, which is not given back
// here. Adding 4 entries one by one takes room for 1 + 2 + 3 + 4 = 10, so CopyMinMax suits a known
// set better.
void MemNode::AddMinMax(const MinMax& entry) {
  MinMax* entries = storage_->Allocate<MinMax>(minMax_.size() + 1);
  std::copy(minMax_.begin(), minMax_.end(), entries);
  entries[minMax_.size()] = entry;
  minMax_ = {entries, minMax_.size() + 1};
}

void MemNode::CopyMinMax(std::span<const MinMax> entries) {
  minMax_ = storage_->Copy(entries);
}

// Copies the lists into the storage and builds the info beside them. The info belongs to no sample
// until it is passed to TakeClsInfo, and its destructor runs only through the node that took it.
// It must never be deleted.
MemClsInfo* MemNode::NewClsInfo(int predicted,
                                std::span<const double> frequency,
                                std::span<const double> proportion,
                                std::span<const double> probability) {
  const std::span<double> lists = storage_->Copy(frequency);
  const std::span<double> shares[2] = {storage_->Copy(proportion),
                                       storage_->Copy(probability)};
  void* room = storage_->Allocate<MemClsInfo>(1);
  return new (room) MemClsInfo(predicted, std::span<const double>(lists),
                               shares[0].data(), shares[1].data());
}

MemRegInfo* MemNode::NewRegInfo(double mean, double stdDev, double prediction,
                                std::span<const double> distribution) {
  const std::span<double> copy = storage_->Copy(distribution);
  void* room = storage_->Allocate<MemRegInfo>(1);
  return new (room)
      MemRegInfo(mean, stdDev, prediction, std::span<const double>(copy));
}

// Copies only the pointers; the infos stay where they are.
template <typename Info>
std::span<Info*> MemNode::StoreInfos(std::span<Info* const> perSample) {
  // Room first, so that running out of memory leaves the node as it was.
  Info** stored = storage_->Allocate<Info*>(perSample.size());
  std::copy(perSample.begin(), perSample.end(), stored);
  return {stored, perSample.size()};
}

// The infos must have been made in the storage, as by NewClsInfo, since only their destructors
// will run. None may be one the node already holds: the old infos are destroyed after the new
// pointers are stored, which would leave a pointer to a dead object.
void MemNode::TakeClsInfo(std::span<MemClsInfo* const> perSample) {
  const std::span<MemClsInfo*> stored = StoreInfos(perSample);
  DestroyInfos(cls_);
  cls_ = stored;
}

void MemNode::TakeRegInfo(std::span<MemRegInfo* const> perSample) {
  const std::span<MemRegInfo*> stored = StoreInfos(perSample);
  DestroyInfos(reg_);
  reg_ = stored;
}

// Rebuilds each heap-made info in the storage; the originals are freed when `perSample` goes. A
// null entry stays null at its own position, so the index still names the sample.
void MemNode::SetClsInfo(std::vector<std::unique_ptr<MemClsInfo>> perSample) {
  std::vector<MemClsInfo*> stored(perSample.size(), nullptr);
  for (std::size_t i = 0; i < perSample.size(); ++i) {
    const MemClsInfo* info = perSample[i].get();
    if (info == nullptr) continue;
    const std::size_t n = info->categories_;
    // Turns a null array into an empty list, so that a list the original lacked is not read
    // through a null pointer.
    const auto list = [n](const double* values) {
      return values == nullptr ? std::span<const double>()
                               : std::span<const double>(values, n);
    };
    stored[i] = NewClsInfo(info->predicted_, list(info->frequency_),
                           list(info->proportion_), list(info->probability_));
  }
  TakeClsInfo(stored);
}

void MemNode::SetRegInfo(std::vector<std::unique_ptr<MemRegInfo>> perSample) {
  std::vector<MemRegInfo*> stored(perSample.size(), nullptr);
  for (std::size_t i = 0; i < perSample.size(); ++i) {
    const MemRegInfo* info = perSample[i].get();
    if (info == nullptr) continue;
    stored[i] = NewRegInfo(info->mean_, info->stdDev_, info->prediction_,
                           info->distribution_);
  }
  TakeRegInfo(stored);
}

// Moves from `rules`, leaving the caller's elements to be destroyed by the caller. They must not
// be the list's own elements, which are destroyed before the move.
void MemNode::ReplaceRules(GrowingList<tree_800::SplitRule>& list,
                           std::span<tree_800::SplitRule> rules) {
  // Room first, so that running out of memory leaves the node as it was.
  tree_800::SplitRule* stored =
      storage_->Allocate<tree_800::SplitRule>(rules.size());
  DestroyRules(list);
  for (std::size_t i = 0; i < rules.size(); ++i) {
    // The room is raw memory, so each rule is constructed in place rather than assigned.
    new (stored + i) tree_800::SplitRule(std::move(rules[i]));
  }
  // Room equals size, so the next AppendRule has to grow the list.
  list = {stored, rules.size(), rules.size()};
}

void MemNode::AppendRule(GrowingList<tree_800::SplitRule>& list,
                         const tree_800::SplitRule& rule) {
  // The copy first, which may run out of memory, then the room.
  tree_800::SplitRule copy(rule);
  if (list.size == list.room) {
    // Room goes 1, 2, 4, 8, so the fifth rule moves the four before it into room for eight.
    const std::size_t room = list.room == 0 ? 1 : 2 * list.room;
    tree_800::SplitRule* grown = storage_->Allocate<tree_800::SplitRule>(room);
    for (std::size_t i = 0; i < list.size; ++i) {
      new (grown + i) tree_800::SplitRule(std::move(list.data[i]));
      list.data[i].~SplitRule();
    }
    list.data = grown;
    list.room = room;
  }
  new (list.data + list.size) tree_800::SplitRule(std::move(copy));
  // Counted only once constructed, since DestroyRules runs a destructor on every counted slot.
  ++list.size;
}

void MemNode::AddSplitRule(const tree_800::SplitRule& rule) {
  AppendRule(splits_, rule);
}

void MemNode::AddSurrogate(const tree_800::SplitRule& rule) {
  AppendRule(surrogates_, rule);
}

void MemNode::TakeSplitRules(std::span<tree_800::SplitRule> rules) {
  ReplaceRules(splits_, rules);
}

void MemNode::TakeSurrogates(std::span<tree_800::SplitRule> rules) {
  ReplaceRules(surrogates_, rules);
}

// Makes room for one more pointer without changing the count, so AddChild can call it before it
// alters anything. Room goes 2, 4, 8.
void MemNode::ReserveChild() {
  if (children_.size < children_.room) return;
  const std::size_t room = children_.room == 0 ? 2 : 2 * children_.room;
  MemNode** grown = storage_->Allocate<MemNode*>(room);
  std::copy(children_.data, children_.data + children_.size, grown);
  children_.data = grown;
  children_.room = room;
}

int MemNode::GetChildCount() const { return static_cast<int>(children_.size); }

int MemNode::GetSplitRuleCount() const {
  return static_cast<int>(splits_.size);
}

// A preset answer wins. Otherwise the learning-sample counts are compared, and -1 means no
// children.
int MemNode::GetBiggestChild() const {
  if (biggestChild_) return *biggestChild_;
  int biggest = -1;
  double most = 0.0;
  for (std::size_t i = 0; i < children_.size; ++i) {
    const double count = children_.data[i]->GetCount(tree_800::kLearningSample);
    // A NaN count compares false and so never wins.
    if (biggest < 0 ? !std::isnan(count) : count > most) {
      biggest = static_cast<int>(i);
      most = count;
    }
  }
  // Every count NaN: the first child is as big as any.
  if (biggest < 0 && children_.size != 0) biggest = 0;
  return biggest;
}

// Every call makes a new copy for the caller to delete, so hold it in a std::unique_ptr.
tree_800::SplitRule* MemNode::GetSplitRule(int i) const {
  return CopyRule(splits_.view(), i);
}

int MemNode::GetSurrogateCount() const {
  return static_cast<int>(surrogates_.size);
}

tree_800::SplitRule* MemNode::GetSurrogate(int i) const {
  return CopyRule(surrogates_.view(), i);
}

double MemNode::GetCount(tree_800::DataSample sample) const {
  return PerSample(count_, sample);
}

double MemNode::GetTotalFrequency(tree_800::DataSample sample) const {
  // The fallback to counts applies to the whole list, not per sample: once total frequencies are
  // set, a sample they lack reads as 0.
  return PerSample(hasTotalFrequency_ ? totalFrequency_ : count_, sample);
}

// Leaves both outputs untouched when the predictor has no entry, so the caller must set them
// beforehand. If a predictor was added twice, the first entry answers.
void MemNode::GetMinMax(int predictor, double& minimum, double& maximum) const {
  for (const MinMax& entry : minMax_) {
    if (entry.predictor != predictor) continue;
    minimum = entry.minimum;
    maximum = entry.maximum;
    return;
  }
}

const tree_800::ClsInfo* MemNode::GetClsInfo(
    tree_800::DataSample sample) const {
  // The template argument is spelled out because it cannot be deduced through the conversion to a
  // span of const pointers.
  return PerSampleInfo<MemClsInfo>(cls_, sample);
}

const tree_800::RegInfo* MemNode::GetRegInfo(
    tree_800::DataSample sample) const {
  return PerSampleInfo<MemRegInfo>(reg_, sample);
}

// ---------------------------------------------------------------------------

double MemRiskStatistics::GetExtraValue() const {
  return tree_800::SystemMissingValue();
}

// ---------------------------------------------------------------------------

MemTree::MemTree(bool classification, const tree_800::AlgSettings& settings)
    : classification_(classification),
      settings_(settings.Clone()),
      version_(1, 0, 0, 0, "") {}

MemTree::~MemTree() {
  // The nodes' storage goes at once with the tree; each node only gives
  // back what lives outside it.
  for (MemNode* node : nodes_) node->~MemNode();
  delete settings_;
}

void MemTree::SetVersion(int major, int minor, int revision) {
  version_ = KnTree_800::KnVersionImp(major, minor, revision, 0, "");
}

MemNode* MemTree::CreateRoot(std::uint32_t id) {
  // Room in the list first, which may run out of memory.
  ReserveNode();
  void* room = storage_.Allocate<MemNode>(1);
  root_ = new (room) MemNode(storage_, id, nullptr);
  // Cannot reallocate after ReserveNode, so a constructed node is sure to reach the list that the
  // destructor walks.
  nodes_.push_back(root_);
  return root_;
}

MemNode* MemTree::AddChild(MemNode* parent, std::uint32_t id) {
  // Room first, so that running out of memory leaves the tree as it was.
  parent->ReserveChild();
  ReserveNode();
  void* room = storage_.Allocate<MemNode>(1);
  MemNode* child = new (room) MemNode(storage_, id, parent);
  nodes_.push_back(child);
  // The slot was reserved above. Appending here and to nodes_ together keeps children in creation
  // order, which RemoveNodesFrom relies on.
  parent->children_.data[parent->children_.size++] = child;
  return child;
}

// Grows by doubling from 16, because reserving just one more each time could copy the whole list
// for every node.
void MemTree::ReserveNode() {
  if (nodes_.size() < nodes_.capacity()) return;
  nodes_.reserve(nodes_.empty() ? 16 : 2 * nodes_.size());
}

void MemTree::SetSettings(const tree_800::AlgSettings& settings) {
  // Cloned before the old settings are deleted, so a failed clone keeps them and `settings` may
  // even be the tree's own object.
  tree_800::AlgSettings* copy = settings.Clone();
  delete settings_;
  settings_ = copy;
}

// `count` is how many nodes to keep: with 5 nodes and a count of 3, the fifth goes, then the
// fourth. Going backwards means a parent, made before its children, is still alive when a child is
// taken off it. Pointers to removed nodes become invalid.
void MemTree::RemoveNodesFrom(std::size_t count) {
  while (nodes_.size() > count) {
    MemNode* node = nodes_.back();
    // The last node made is the last child of its parent.
    if (node->parent_ != nullptr) --node->parent_->children_.size;
    if (node == root_) root_ = nullptr;
    node->~MemNode();
    nodes_.pop_back();
  }
}

void MemTree::AddRiskAnswer(const RiskAnswer& answer) {
  // The first answer for a method is kept; a later one for the same method is ignored.
  risk_.try_emplace(answer.method, answer);
}

void MemTree::SetImportanceResults(
    std::vector<std::optional<ImportanceResult>> results) {
  importance_ = std::move(results);
}

const std::vector<std::optional<ImportanceResult>>& MemTree::importanceResults()
    const {
  // One shared empty list, so a reference can be returned even when no results were set.
  static const std::vector<std::optional<ImportanceResult>> kNone;
  return importance_ ? *importance_ : kNone;
}

tree_800::AlgSettings* MemTree::CloneAlgSettings() const {
  // The caller owns the clone, and changes to it do not reach the tree.
  return settings_->Clone();
}

// `statistics` is written only when an answer exists for the method, and then even if its severity
// is not 0. The status code is 0 for severity 0 and 1 for any other, with the severity passed
// along.
KnTree_800::KnStatus MemTree::ComputeRisk(
    int validationMethod, tree_800::TreeStatistics& statistics) const {
  const auto found = risk_.find(validationMethod);
  // No risk for that validation method.
  if (found == risk_.end()) return KnTree_800::KnStatus(1, false);
  const RiskAnswer& answer = found->second;
  statistics = MemRiskStatistics(answer.risk, answer.stdError);
  return KnTree_800::KnStatus::WithSeverity(answer.severity == 0 ? 0 : 1,
                                            answer.severity);
}

}  // namespace host
