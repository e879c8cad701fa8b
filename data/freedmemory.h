#pragma once
// Gives memory freed in large amounts back to the system. The C library
// keeps what a thread freed for that thread's next allocations; after a
// printout of many thousand pages was laid out on a thread of its own and
// closed, that is hundreds of megabytes the program no longer needs.
namespace freedmemory {

void giveBack();

} // namespace freedmemory
