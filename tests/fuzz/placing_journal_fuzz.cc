// A journal found in a directory, as the repair reads it: the first four
// bytes pick the process id it is read for, the rest is the journal. What
// it accepts names only files a run of that process makes, each beside a
// plain name, within the bound the repair reads.

#include <cstdlib>
#include <cstring>

#include "fuzz/fuzz_target.h"
#include "placing/placing_journal.h"

using namespace morwenth;

MORWENTH_FUZZ_TARGET(placing_journal) {
  if (size < 4) return 0;
  std::uint32_t id = 0;
  std::memcpy(&id, data, 4);
  const int pid = static_cast<int>(id % 100000) + 1;
  const std::string_view bytes = fuzz::textOf(data + 4, size - 4);
  const std::optional<PlacingRecord> record = parseJournal(bytes, pid);
  if (!record) return 0;
  if (record->entries.size() > kMostPlacedFiles || bytes.size() > kMostJournalBytes) std::abort();
  for (const JournalEntry& entry : record->entries) {
    const std::string head = "." + entry.finalName + ".morwenth-" + std::to_string(pid) + "-";
    if (entry.finalName.find('/') != std::string::npos || entry.finalName == ".." ||
        hiddenNameOwner(entry.finalName) != 0 || !entry.hiddenName.starts_with(head) ||
        !entry.keptName.starts_with(head) || hiddenNameOwner(entry.hiddenName) != pid ||
        hiddenNameOwner(entry.keptName) != pid)
      std::abort();
  }
  return 0;
}
