/*
 * Sets up, resets and tears down the planner, and hands out one process-wide QelPlaybackState that
 * is built on the first request for it.
 */
#include "RaidModel/Implementation/Qel/QelPlaybackPlanner.h"

#include "RaidLib/Util/LogicalDriveSpec.h"
#include "RaidModel/Implementation/Qel/QelPlaybackState.h"

STOR_NAMESPACE_BEGIN

QelPlaybackState& qelPlaybackState() {
  static QelPlaybackState state;
  return state;
}

QelPlaybackPlanner::QelPlaybackPlanner() = default;

QelPlaybackPlanner::~QelPlaybackPlanner() { delete request; }

void QelPlaybackPlanner::resetSpanPlanning() {
  spanCount = 2;
  spanned = false;
}

STOR_NAMESPACE_END
