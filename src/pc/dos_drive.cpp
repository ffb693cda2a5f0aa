// The drive store's parts that have an answer of their own.
#include "pc/dos_drive.h"

#include "pc/pc.h"

namespace pc {

int DriveStore::list_with_dots(const DosPath& directory, DriveEntry* self, DriveEntry* parent,
                               std::vector<DriveEntry>* entries) {
    if (stat(directory, self) < 0) return -kDosPathNotFound;
    DosPath above = directory;
    --above.depth;
    if (above.depth == 0 || stat(above, parent) < 0) *parent = *self;
    return list(directory, entries);
}

}  // namespace pc
