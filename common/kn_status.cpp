// Status values.
#include "treeout/common/kn_status.h"

namespace KnTree_800 {

namespace {
// Builds status values and guards their integer and real parameters, which share the index range 0
// to 2: reading outside it gives zero, and writing outside it changes nothing.
bool ValidParam(int index) { return index >= 0 && index < 3; }
}  // namespace

// Code 0 gives severity 0 even with `warning` set; other codes give 1 for a warning, else -1.
KnStatus::KnStatus(int code, bool warning)
    : code_(code), severity_(code == 0 ? 0 : (warning ? 1 : -1)) {}

KnStatus KnStatus::WithSeverity(int code, std::int16_t severity) {
  KnStatus status;
  status.code_ = code;
  status.severity_ = severity;
  return status;
}

int KnStatus::GetIntParam(int index) const {
  return ValidParam(index) ? intParams_[index] : 0;
}

int KnStatus::SetIntParam(int index, int value) {
  if (ValidParam(index)) intParams_[index] = value;
  return index;
}

double KnStatus::GetRealParam(int index) const {
  return ValidParam(index) ? realParams_[index] : 0.0;
}

int KnStatus::SetRealParam(int index, double value) {
  if (ValidParam(index)) realParams_[index] = value;
  return index;
}

}  // namespace KnTree_800
