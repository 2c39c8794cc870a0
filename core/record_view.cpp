#include "core/record_view.h"

#include <algorithm>

RecordView::RecordView(DataFile& file) : file_(file) {
  const long long bytes = file.Bytes();
  const long long length = static_cast<long long>(file.recordLength());
  // A last record cut short is kept too: it reads as its bytes and then zero bytes.
  count_ = static_cast<long>(std::min<long long>((bytes + length - 1) / length, 32767));
  bytes_.resize(static_cast<size_t>(count_) * file.recordLength());
  file.ReadBytes(1, count_, bytes_.data());
}
