// XML tree memory: pugixml's allocation hooks pointed at large chunks mapped with transparent huge pages.
// A decoded sheet's tree takes hundreds of megabytes in small pages; taking them from 2 MiB pages cuts the
// page faults that otherwise dominate parsing, and each chunk goes back to the system as soon as the
// documents using it are gone.
#pragma once

namespace qv::detail {

// Installs the hooks once per process; later calls do nothing. Sanitizer builds keep pugixml's own
// allocator, so that every tree allocation stays visible to them.
void useXmlArena();

}  // namespace qv::detail
