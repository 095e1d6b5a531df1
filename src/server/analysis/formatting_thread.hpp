#pragma once
// Every formatting the server runs goes through one thread. The memory a
// computation frees stays with the heap of the thread that ran it, and each
// thread has a heap of its own: were formattings spread over the read
// workers, each worker that once formatted a large document would keep as
// much memory as that formatting needed. Through one thread, only one heap
// keeps it, however many workers answer requests. Formattings queue behind
// each other; a caller waits for its own.

#include <functional>

namespace quelm::server {

// Runs `work` on the formatting thread and returns when it is done; what it
// throws is thrown here, and a std::future_error when the thread is gone (the
// process is ending).
void run_on_formatting_thread(std::move_only_function<void()> work);

}  // namespace quelm::server
