/*
 * Hands each notifier to the one shared dispatcher and returns its answer.
 */
#include "CtvPublisher.h"

#include "CtvDispatcher.h"

bool CtvPublisher::Publish(const CtvNotifier& notifier) { return CtvDispatcher::GetInstance().Publish(notifier); }
