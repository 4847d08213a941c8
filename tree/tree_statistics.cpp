// The tree statistics handle.
#include "treeout/tree/tree_statistics.h"

#include "treeout/tree/split_rule.h"

namespace tree_800 {

// Owns a body of statistics through a pointer that may be null, and forwards the queries to it.
// Copies are deep, because the destructor deletes the body and two handles must not share one.
// Without a body, the doubles read as system missing, the flag as false and the count as 0.
TreeStatistics::TreeStatistics(const TreeStatistics& other)
    : body_(other.body_ == nullptr ? nullptr : other.body_->Clone()) {}

TreeStatistics& TreeStatistics::operator=(const TreeStatistics& other) {
  if (this == &other) return *this;
  TreeStatisticsBody* copy =
      other.body_ == nullptr ? nullptr : other.body_->Clone();
  // Deleted only once the clone exists, so a Clone that throws leaves the handle unchanged.
  delete body_;
  body_ = copy;
  return *this;
}

// Cloning before deleting keeps `stats = *body` safe when `body` is the one
// this handle holds.
TreeStatistics& TreeStatistics::operator=(const TreeStatisticsBody& body) {
  TreeStatisticsBody* copy = body.Clone();
  delete body_;
  body_ = copy;
  return *this;
}

TreeStatistics::~TreeStatistics() { delete body_; }

double TreeStatistics::GetExtraValue() const {
  return body_ == nullptr ? SystemMissingValue() : body_->GetExtraValue();
}

double TreeStatistics::GetRisk() const {
  return body_ == nullptr ? SystemMissingValue() : body_->GetRisk();
}

double TreeStatistics::GetRiskStdError() const {
  return body_ == nullptr ? SystemMissingValue() : body_->GetRiskStdError();
}

bool TreeStatistics::GetExtraFlag() const {
  return body_ != nullptr && body_->GetExtraFlag();
}

int TreeStatistics::GetExtraCount() const {
  return body_ == nullptr ? 0 : body_->GetExtraCount();
}

}  // namespace tree_800
