// Status values passed between the operations of the tree model, the
// predictor-importance library and the writers: a code, a severity and a few
// message parameters.
#ifndef TREEOUT_COMMON_KN_STATUS_H_
#define TREEOUT_COMMON_KN_STATUS_H_

#include <cstdint>

#include "treeout/common/export.h"

namespace KnTree_800 {

// A plain value. Code 0 means no condition; severity 0 is success, +1 a
// warning, -1 an error. Parameter indexes outside 0..2 are ignored by the
// setters and read as 0.
class TREEOUT_EXPORT KnStatus {
 public:
  KnStatus() = default;
  // Severity 0 when `code` is 0, else +1 for a warning and -1 for an error.
  KnStatus(int code, bool warning);
  // A status with exactly the given severity (negative error, 0 success,
  // positive warning), for components that grade their conditions.
  static KnStatus WithSeverity(int code, std::int16_t severity);

  int GetCode() const { return code_; }
  bool IsError() const { return severity_ < 0; }
  bool IsSuccess() const { return severity_ == 0; }
  bool IsWarning() const { return severity_ > 0; }

  int GetIntParam(int index) const;
  // Stores `value` in integer parameter `index`; returns the index.
  int SetIntParam(int index, int value);
  double GetRealParam(int index) const;
  // Stores `value` in real parameter `index`; returns the index.
  int SetRealParam(int index, double value);

 private:
  std::int32_t code_ = 0;
  std::int16_t severity_ = 0;
  std::int32_t intParams_[3] = {0, 0, 0};
  double realParams_[3] = {0.0, 0.0, 0.0};
};

}  // namespace KnTree_800

#endif  // TREEOUT_COMMON_KN_STATUS_H_
