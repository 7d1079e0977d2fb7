// What the object and chunk exports hold between calls: the batches of prepared reads and the
// chunk lists handed to the host. They hold the databases' recordsets, so they go before the
// databases close.
#pragma once

// Destroys every batch and every chunk list.
void ReleaseObjectReads();
