// What the COM run time knows of the calling thread, for the layer's other parts.
#pragma once

namespace com::detail {

bool OleInitializedOnThread();  // OleInitialize called and not yet undone

}  // namespace com::detail
