/*
 * Holds the fixed descriptions of task events and the two tables that find them by task kind.
 * logicalTaskRow and driveTaskRow fill in what the events of one object type have in common, the
 * named rows add code and texts, and kLogicalTaskRows and kDriveTaskRows point to those rows in
 * the order of their enums. Code that reports a task turns a function or type number into a kind,
 * indexes the table with it and picks the member for the situation. A null member means that
 * nothing is raised, so users have to test for it.
 */
#pragma once
// The task events of logical drives and drives: for each task kind its
// started, stopped, running and end events. A null row: the kind has no
// event for that situation.

#include "CIM_Providers/monitor/EventRow.h"

CIM_NAMESPACE_BEGIN

// The task states of a controller's job-progress event.
constexpr int32_t kTaskRunning = 0, kTaskCompleted = 2, kTaskFailed = 3, kTaskAborted = 4, kTaskPreempted = 6;

// Builds a row for a logical drive; the arguments fill EventRow by position. The type matters to
// raiseTaskRow, which adds the percentage for type 5 only. In the rows below, 5 is used for
// running, 1 for failures and some aborts, and 4 for the rest. An action key is given only by rows
// of type 1, and actionWithArguments is turned off only for compaction and expansion.
constexpr EventRow logicalTaskRow(int32_t type, int32_t code, const char* shortName, const char* key,
                                  const char* eventName, const char* actionKey = nullptr,
                                  bool actionWithArguments = true) {
  return EventRow{type, code, false, shortName, key, nullptr, -1, eventName, OBJECT_TYPE_LOGICAL_DRIVE,
                  true, true, true, actionKey, actionWithArguments, false, false, false};
}

// The counterpart for hard drives. Besides the object type it differs in the flags after the
// action key: the first is fixed to true instead of being a parameter, and the next two are true
// where logical-drive rows have false.
constexpr EventRow driveTaskRow(int32_t type, int32_t code, const char* shortName, const char* key,
                                const char* eventName, const char* actionKey = nullptr) {
  return EventRow{type, code, false, shortName, key, nullptr, -1, eventName, OBJECT_TYPE_PHYSICAL_DRIVE,
                  true, true, true, actionKey, true, true, true, false};
}

// The kinds of logical-drive task, as the controller's task function codes
// and the library's task types name them.
enum class LogicalTaskKind {
  // The value is the index into kLogicalTaskRows: Rebuild is 3 and takes the fourth entry. A kind
  // added or moved here needs the same change in the table, or tasks are reported with the rows of
  // another kind. CoherencyCheck is also what kindOf returns for functions it does not list.
  Initialize, SyncNoFix, Sync, Rebuild, Migration, CopyBack, Compaction, Expansion, Snapshot, Flush, CoherencyCheck
};

// The table fills these members by position and they all have one type, so two swapped entries
// compile without complaint and raise the wrong event.
struct LogicalTaskRows {
  const EventRow* started;
  // Raised when another task takes the drive, or at start when a stored task no longer runs; not
  // for an end the controller reports itself.
  const EventRow* stopped;
  // Raised only when the whole percentage has risen since the last known value.
  const EventRow* running;
  const EventRow* completed;
  // Aborted stands before failed here, although the state numbers run the other way, failed 3 and
  // aborted 4. endRow chooses by name, so only the order in the table entries matters.
  const EventRow* aborted;
  const EventRow* failed;
  // Only the controller's events lead to the completed, aborted, failed and preempted rows; the
  // comparison with stored progress uses the first three members.
  const EventRow* preempted;
};

// Being inline, each row is a single object with one address in the whole program, which the
// tables below can point to. For most kinds the started, completed and failed codes follow each
// other, as 342, 343 and 344 do for initialization.
inline constexpr EventRow kInitializeStarted = logicalTaskRow(4, 342, "INIT_DETECTED", "agentEventInfInitDetected", "EVENT_GORVANTER_LD_INITIALIZE_STARTED");
// The two synchronize kinds share code 307 and the event name; the short name and the key tell
// them apart.
inline constexpr EventRow kSyncNoFixStarted = logicalTaskRow(4, 307, "SYNC_NO_FIX_DETECTED", "agentEventInfSyncNoFixDetected", "EVENT_GORVANTER_LD_SYNCHRONIZE_STARTED");
inline constexpr EventRow kSyncStarted = logicalTaskRow(4, 307, "SYNC_DETECTED", "agentEventInfSyncDetected", "EVENT_GORVANTER_LD_SYNCHRONIZE_STARTED");
inline constexpr EventRow kRebuildStarted = logicalTaskRow(4, 304, "REBUILD_DETECTED", "agentEventInfRebuildDetected", "EVENT_GORVANTER_LD_REBUILD_STARTED");
inline constexpr EventRow kMigrationStarted = logicalTaskRow(4, 310, "MIGRATION_DETECTED", "agentEventInfMigrationDetected", "EVENT_GORVANTER_LD_MIGRATION_STARTED");
// The keys of the started and running copy-back rows end in Short, those of its other rows do not.
inline constexpr EventRow kCopyBackStarted = logicalTaskRow(4, 339, "COPYBACK_DETECTED", "agentEventInfCopyBackDetectedShort", "EVENT_GORVANTER_LD_COPYBACK_STARTED");
inline constexpr EventRow kCompactionStarted = logicalTaskRow(4, 332, "COMPACTION_DETECTED", "agentEventInfCompactionDetected", "EVENT_GORVANTER_LD_COMPACT_STARTED");
inline constexpr EventRow kExpansionStarted = logicalTaskRow(4, 335, "EXPANSION_DETECTED", "agentEventInfExpansionDetected", "EVENT_GORVANTER_LD_EXPAND_STARTED");
// Snapshot rows say ONDRAVEL in the short name and event name but Snapshot in the key, so a search
// for one word finds only part of each row.
inline constexpr EventRow kSnapshotStarted = logicalTaskRow(4, 319, "ONDRAVEL_DETECTED", "agentEventInfSnapshotDetected", "EVENT_GORVANTER_LD_ONDRAVEL_STARTED");
inline constexpr EventRow kFlushStarted = logicalTaskRow(4, 364, "FLUSH_DETECTED", "agentEventInfFlushDetected", "EVENT_GORVANTER_LD_FLUSH_STARTED");
// Stopped rows are informational, type 4 without an action key, and their codes lie apart from the
// started and completed ones. Flush and CoherencyCheck have none.
inline constexpr EventRow kInitializeStopped = logicalTaskRow(4, 397, "INIT_STOPPED", "agentEventInfInitStopped", "EVENT_GORVANTER_LD_INITIALIZE_STOPPED");
// Stopped and running synchronize rows share even the short name between the two kinds, so there
// only the key shows whether errors were being fixed.
inline constexpr EventRow kSyncNoFixStopped = logicalTaskRow(4, 386, "SYNC_STOPPED", "agentEventInfSyncNoFixStopped", "EVENT_GORVANTER_LD_SYNCHRONIZE_STOPPED");
inline constexpr EventRow kSyncStopped = logicalTaskRow(4, 386, "SYNC_STOPPED", "agentEventInfSyncStopped", "EVENT_GORVANTER_LD_SYNCHRONIZE_STOPPED");
inline constexpr EventRow kRebuildStopped = logicalTaskRow(4, 385, "REBUILD_STOPPED", "agentEventInfRebuildStopped", "EVENT_GORVANTER_LD_REBUILD_STOPPED");
inline constexpr EventRow kMigrationStopped = logicalTaskRow(4, 387, "MIGRATION_STOPPED", "agentEventInfMigrationStopped", "EVENT_GORVANTER_LD_MIGRATION_STOPPED");
inline constexpr EventRow kCopyBackStopped = logicalTaskRow(4, 396, "COPYBACK_STOPPED", "agentEventInfCopyBackStopped", "EVENT_GORVANTER_LD_COPYBACK_STOPPED");
// The keys for compaction and expansion change between long and short forms, Compaction and
// Compact, Expansion and Expand. They cannot be derived from the kind's name.
inline constexpr EventRow kCompactionStopped = logicalTaskRow(4, 394, "COMPACTION_STOPPED", "agentEventInfCompactStopped", "EVENT_GORVANTER_LD_COMPACT_STOPPED");
inline constexpr EventRow kExpansionStopped = logicalTaskRow(4, 395, "EXPANSION_STOPPED", "agentEventInfExpandStopped", "EVENT_GORVANTER_LD_EXPAND_STOPPED");
inline constexpr EventRow kSnapshotStopped = logicalTaskRow(4, 390, "ONDRAVEL_STOPPED", "agentEventInfSnapshotStopped", "EVENT_GORVANTER_LD_ONDRAVEL_STOPPED");
// Type 5 makes raiseTaskRow put the percentage first in the arguments and into the subject. A
// running row given type 4 would still be raised, but without its percentage.
inline constexpr EventRow kInitializeRunning = logicalTaskRow(5, 384, "INIT_RUNNING", "agentEventInfInitPercentComplete", "EVENT_GORVANTER_LD_INITIALIZE_RUNNING");
inline constexpr EventRow kSyncNoFixRunning = logicalTaskRow(5, 373, "SYNC_RUNNING", "agentEventInfSyncNoFixPercentComplete", "EVENT_GORVANTER_LD_SYNCHRONIZE_RUNNING");
inline constexpr EventRow kSyncRunning = logicalTaskRow(5, 373, "SYNC_RUNNING", "agentEventInfSyncPercentComplete", "EVENT_GORVANTER_LD_SYNCHRONIZE_RUNNING");
inline constexpr EventRow kRebuildRunning = logicalTaskRow(5, 372, "REBUILD_RUNNING", "agentEventInfRebuildPercentComplete", "EVENT_GORVANTER_LD_REBUILD_RUNNING");
inline constexpr EventRow kMigrationRunning = logicalTaskRow(5, 374, "MIGRATION_RUNNING", "agentEventInfMigrationPercentComplete", "EVENT_GORVANTER_LD_MIGRATION_RUNNING");
inline constexpr EventRow kCopyBackRunning = logicalTaskRow(5, 383, "COPYBACK_RUNNING", "agentEventInfCopyBackPercentCompleteShort", "EVENT_GORVANTER_LD_COPYBACK_RUNNING");
inline constexpr EventRow kCompactionRunning = logicalTaskRow(5, 381, "COMPACTION_RUNNING", "agentEventInfCompactionPercentComplete", "EVENT_GORVANTER_LD_COMPACT_RUNNING");
inline constexpr EventRow kExpansionRunning = logicalTaskRow(5, 382, "EXPANSION_RUNNING", "agentEventInfExpansionPercentComplete", "EVENT_GORVANTER_LD_EXPAND_RUNNING");
inline constexpr EventRow kSnapshotRunning = logicalTaskRow(5, 377, "ONDRAVEL_RUNNING", "agentEventInfSnapshotPercentComplete", "EVENT_GORVANTER_LD_ONDRAVEL_RUNNING");
// Flush takes a QV short name and an event name without the GORVANTER_LD part here, unlike its
// other rows.
inline constexpr EventRow kFlushRunning = logicalTaskRow(5, 437, "QVFLUSH_RUNNING", "agentEventInfQVFlushPercentComplete", "EVENT_QV_FLUSH_RUNNING");
// The only row of its kind. A task counted as CoherencyCheck first shows up in an event when its
// percentage rises.
inline constexpr EventRow kCoherencyCheckRunning = logicalTaskRow(5, 436, "QVCOHCHECK_RUNNING", "agentEventInfQVCoherencyCheckPercentComplete", "EVENT_QV_COHERENCY_CHECK_RUNNING");
// Completed rows exist for each kind with a started row, so a start that was reported can be
// followed by a reported completion.
inline constexpr EventRow kInitializeCompleted = logicalTaskRow(4, 343, "INIT_COMPLETE", "agentEventInfInitComplete", "EVENT_GORVANTER_LD_INITIALIZE_COMPLETED");
inline constexpr EventRow kSyncNoFixCompleted = logicalTaskRow(4, 308, "SYNC_NO_FIX_COMPLETE", "agentEventInfSyncNoFixComplete", "EVENT_GORVANTER_LD_SYNCHRONIZE_COMPLETED");
inline constexpr EventRow kSyncCompleted = logicalTaskRow(4, 308, "SYNC_COMPLETE", "agentEventInfSyncComplete", "EVENT_GORVANTER_LD_SYNCHRONIZE_COMPLETED");
inline constexpr EventRow kRebuildCompleted = logicalTaskRow(4, 305, "REBUILD_COMPLETE", "agentEventInfRebuildComplete", "EVENT_GORVANTER_LD_REBUILD_COMPLETED");
inline constexpr EventRow kMigrationCompleted = logicalTaskRow(4, 311, "MIGRATION_COMPLETE", "agentEventInfMigrationComplete", "EVENT_GORVANTER_LD_MIGRATION_COMPLETED");
inline constexpr EventRow kCopyBackCompleted = logicalTaskRow(4, 340, "COPYBACK_COMPLETE", "agentEventInfCopyBackComplete", "EVENT_GORVANTER_LD_COPYBACK_COMPLETED");
inline constexpr EventRow kCompactionCompleted = logicalTaskRow(4, 333, "COMPACTION_COMPLETE", "agentEventInfCompactComplete", "EVENT_GORVANTER_LD_COMPACT_COMPLETED");
inline constexpr EventRow kExpansionCompleted = logicalTaskRow(4, 336, "EXPANSION_COMPLETE", "agentEventInfExpandComplete", "EVENT_GORVANTER_LD_EXPAND_COMPLETED");
inline constexpr EventRow kSnapshotCompleted = logicalTaskRow(4, 320, "ONDRAVEL_COMPLETE", "agentEventInfSnapshotComplete", "EVENT_GORVANTER_LD_ONDRAVEL_COMPLETED");
inline constexpr EventRow kFlushCompleted = logicalTaskRow(4, 365, "FLUSH_COMPLETE", "agentEventInfFlushComplete", "EVENT_GORVANTER_LD_FLUSH_COMPLETED");
// Aborting an initialization or either synchronize is informational, type 4 with a code of its
// own. From rebuild on, an abort is raised as type 1 with the code of the failure.
inline constexpr EventRow kInitializeAborted = logicalTaskRow(4, 351, "INIT_ABORTED", "agentEventInfInitAborted", "EVENT_GORVANTER_LD_INITIALIZE_ABORTED");
// Unlike the other synchronize rows, the aborted and preempted ones have separate codes for the
// two kinds, here 352 against 350, and the one without fixing is called VERIFY.
inline constexpr EventRow kSyncNoFixAborted = logicalTaskRow(4, 352, "VERIFY_ABORTED", "agentEventInfSyncNoFixAborted", "EVENT_GORVANTER_LD_SYNCHRONIZE_ABORTED");
inline constexpr EventRow kSyncAborted = logicalTaskRow(4, 350, "SYNC_ABORTED", "agentEventInfSyncAborted", "EVENT_GORVANTER_LD_SYNCHRONIZE_ABORTED");
// Holds the same values as kRebuildFailed, so the event does not show whether a rebuild was
// aborted or failed. The same goes for migration, copy-back, compaction, expansion and snapshot; a
// change to one row of such a pair usually belongs in the other too.
inline constexpr EventRow kRebuildAborted = logicalTaskRow(1, 306, "REBUILD_FAIL", "agentEventErrRebuild", "EVENT_GORVANTER_LD_REBUILD_FAILED", "raErrRebuild");
inline constexpr EventRow kMigrationAborted = logicalTaskRow(1, 312, "MIGRATION_FAIL", "agentEventErrMigrationFail", "EVENT_GORVANTER_LD_MIGRATION_FAILED", "raErrMigrationFail");
inline constexpr EventRow kCopyBackAborted = logicalTaskRow(1, 341, "COPYBACK_FAIL", "agentEventErrCopyBack", "EVENT_GORVANTER_LD_COPYBACK_FAILED", "raErrCopyBack");
// The last argument turns actionWithArguments off. The failed row does the same, and so do both
// expansion rows.
inline constexpr EventRow kCompactionAborted = logicalTaskRow(1, 334, "COMPACTION_FAIL", "agentEventErrCompact", "EVENT_GORVANTER_LD_COMPACT_FAILED", "raErrCompact", false);
inline constexpr EventRow kExpansionAborted = logicalTaskRow(1, 337, "EXPANSION_FAIL", "agentEventErrExpand", "EVENT_GORVANTER_LD_EXPAND_FAILED", "raErrExpand", false);
// Type 1 but without an action key, as in kSnapshotFailed.
inline constexpr EventRow kSnapshotAborted = logicalTaskRow(1, 321, "ONDRAVEL_FAIL", "agentEventErrSnapshot", "EVENT_GORVANTER_LD_ONDRAVEL_FAILED");
// Shares code 366, short name and event name with kFlushFailed, but has its own key and no action
// key, so here the text does tell an abort from a failure.
inline constexpr EventRow kFlushAborted = logicalTaskRow(1, 366, "FLUSH_FAIL", "agentEventInfFlushAborted", "EVENT_GORVANTER_LD_FLUSH_FAILED");
// Failed rows are all type 1, and all but the snapshot's name an action key.
inline constexpr EventRow kInitializeFailed = logicalTaskRow(1, 344, "INIT_FAIL", "agentEventErrInit", "EVENT_GORVANTER_LD_INITIALIZE_FAILED", "raErrInit");
// Code 309 and the event name are shared with kSyncFailed; short name, key and action key differ.
inline constexpr EventRow kSyncNoFixFailed = logicalTaskRow(1, 309, "SYNC_NO_FIX_FAIL", "agentEventErrSyncNoFix", "EVENT_GORVANTER_LD_SYNCHRONIZE_FAILED", "raErrSyncNoFix");
inline constexpr EventRow kSyncFailed = logicalTaskRow(1, 309, "SYNC_FAIL", "agentEventErrSync", "EVENT_GORVANTER_LD_SYNCHRONIZE_FAILED", "raErrSync");
inline constexpr EventRow kRebuildFailed = logicalTaskRow(1, 306, "REBUILD_FAIL", "agentEventErrRebuild", "EVENT_GORVANTER_LD_REBUILD_FAILED", "raErrRebuild");
inline constexpr EventRow kMigrationFailed = logicalTaskRow(1, 312, "MIGRATION_FAIL", "agentEventErrMigrationFail", "EVENT_GORVANTER_LD_MIGRATION_FAILED", "raErrMigrationFail");
inline constexpr EventRow kCopyBackFailed = logicalTaskRow(1, 341, "COPYBACK_FAIL", "agentEventErrCopyBack", "EVENT_GORVANTER_LD_COPYBACK_FAILED", "raErrCopyBack");
inline constexpr EventRow kCompactionFailed = logicalTaskRow(1, 334, "COMPACTION_FAIL", "agentEventErrCompact", "EVENT_GORVANTER_LD_COMPACT_FAILED", "raErrCompact", false);
inline constexpr EventRow kExpansionFailed = logicalTaskRow(1, 337, "EXPANSION_FAIL", "agentEventErrExpand", "EVENT_GORVANTER_LD_EXPAND_FAILED", "raErrExpand", false);
inline constexpr EventRow kSnapshotFailed = logicalTaskRow(1, 321, "ONDRAVEL_FAIL", "agentEventErrSnapshot", "EVENT_GORVANTER_LD_ONDRAVEL_FAILED");
inline constexpr EventRow kFlushFailed = logicalTaskRow(1, 366, "FLUSH_FAIL", "agentEventErrFlush", "EVENT_GORVANTER_LD_FLUSH_FAILED", "raErrFlush");
// Preempted rows are informational: type 4, no action key, and a code of their own for each kind.
// That sets them apart even for kinds whose aborts look like failures.
inline constexpr EventRow kInitializePreempted = logicalTaskRow(4, 353, "INIT_PREEMPTED", "agentEventInfInitPreempted", "EVENT_GORVANTER_LD_INITIALIZE_PREEMPTED");
inline constexpr EventRow kSyncNoFixPreempted = logicalTaskRow(4, 360, "VERIFY_PREEMPTED", "agentEventInfSyncNoFixPreempted", "EVENT_GORVANTER_LD_SYNCHRONIZE_PREEMPTED");
inline constexpr EventRow kSyncPreempted = logicalTaskRow(4, 354, "SYNC_PREEMPTED", "agentEventInfSyncPreempted", "EVENT_GORVANTER_LD_SYNCHRONIZE_PREEMPTED");
inline constexpr EventRow kRebuildPreempted = logicalTaskRow(4, 355, "REBUILD_PREEMPTED", "agentEventInfRebuildPreempted", "EVENT_GORVANTER_LD_REBUILD_PREEMPTED");
inline constexpr EventRow kMigrationPreempted = logicalTaskRow(4, 356, "MIGRATION_PREEMPTED", "agentEventInfMigrationPreempted", "EVENT_GORVANTER_LD_MIGRATION_PREEMPTED");
inline constexpr EventRow kCopyBackPreempted = logicalTaskRow(4, 357, "COPYBACK_PREEMPTED", "agentEventInfCopyBackPreempted", "EVENT_GORVANTER_LD_COPYBACK_PREEMPTED");
inline constexpr EventRow kCompactionPreempted = logicalTaskRow(4, 358, "COMPACTION_PREEMPTED", "agentEventInfCompactionPreempted", "EVENT_GORVANTER_LD_COMPACT_PREEMPTED");
inline constexpr EventRow kExpansionPreempted = logicalTaskRow(4, 359, "EXPANSION_PREEMPTED", "agentEventInfExpansionPreempted", "EVENT_GORVANTER_LD_EXPAND_PREEMPTED");
// Code 348 lies outside the run from 353 to 360 that the kinds from initialization to expansion
// use, and flush has 367.
inline constexpr EventRow kSnapshotPreempted = logicalTaskRow(4, 348, "ONDRAVEL_PREEMPTED", "agentEventInfSnapshotPreempted", "EVENT_GORVANTER_LD_ONDRAVEL_PREEMPTED");
inline constexpr EventRow kFlushPreempted = logicalTaskRow(4, 367, "FLUSH_PREEMPTED", "agentEventInfFlushPreempted", "EVENT_GORVANTER_LD_FLUSH_PREEMPTED");
inline constexpr EventRow kInitializeStoppedAtStart = logicalTaskRow(4, 397, "INIT_STOPPED", "agentEventInfInitStopped", "EVENT_GORVANTER_LD_INITIALIZE_STOPPEDD");

// By LogicalTaskKind.
inline constexpr LogicalTaskRows kLogicalTaskRows[] = {
    {&kInitializeStarted, &kInitializeStopped, &kInitializeRunning, &kInitializeCompleted, &kInitializeAborted, &kInitializeFailed, &kInitializePreempted},  // Initialize
    {&kSyncNoFixStarted, &kSyncNoFixStopped, &kSyncNoFixRunning, &kSyncNoFixCompleted, &kSyncNoFixAborted, &kSyncNoFixFailed, &kSyncNoFixPreempted},  // SyncNoFix
    {&kSyncStarted, &kSyncStopped, &kSyncRunning, &kSyncCompleted, &kSyncAborted, &kSyncFailed, &kSyncPreempted},  // Sync
    {&kRebuildStarted, &kRebuildStopped, &kRebuildRunning, &kRebuildCompleted, &kRebuildAborted, &kRebuildFailed, &kRebuildPreempted},  // Rebuild
    {&kMigrationStarted, &kMigrationStopped, &kMigrationRunning, &kMigrationCompleted, &kMigrationAborted, &kMigrationFailed, &kMigrationPreempted},  // Migration
    {&kCopyBackStarted, &kCopyBackStopped, &kCopyBackRunning, &kCopyBackCompleted, &kCopyBackAborted, &kCopyBackFailed, &kCopyBackPreempted},  // CopyBack
    {&kCompactionStarted, &kCompactionStopped, &kCompactionRunning, &kCompactionCompleted, &kCompactionAborted, &kCompactionFailed, &kCompactionPreempted},  // Compaction
    {&kExpansionStarted, &kExpansionStopped, &kExpansionRunning, &kExpansionCompleted, &kExpansionAborted, &kExpansionFailed, &kExpansionPreempted},  // Expansion
    {&kSnapshotStarted, &kSnapshotStopped, &kSnapshotRunning, &kSnapshotCompleted, &kSnapshotAborted, &kSnapshotFailed, &kSnapshotPreempted},  // Snapshot
    {&kFlushStarted, nullptr, &kFlushRunning, &kFlushCompleted, &kFlushAborted, &kFlushFailed, &kFlushPreempted},  // Flush
    {nullptr, nullptr, &kCoherencyCheckRunning, nullptr, nullptr, nullptr, nullptr},  // CoherencyCheck
};

// The value is the index into kDriveTaskRows, so Verify is 1 and takes the second entry. The event
// codes mostly run clear, synchronize, verify instead, which is easy to mix up when a row is
// added.
enum class DriveTaskKind { Clear, Verify, Synchronize, SecureErase, AtaSecureErase };

// Filled by position like LogicalTaskRows, but failed comes straight after completed and there are
// no aborted or preempted members. A drive task that ends in either of those states is raised with
// its failed row.
struct DriveTaskRows {
  const EventRow* started;
  // Null for the ATA secure erase: when another task replaces it, or it is gone at start, nothing
  // is reported for it.
  const EventRow* stopped;
  const EventRow* running;
  const EventRow* completed;
  const EventRow* failed;
};

// A clear is called INITIALIZE in the event names of all its rows, while the short names and keys
// say Clear. Started, completed and failed are 409, 410 and 411.
inline constexpr EventRow kDriveClearStarted = driveTaskRow(4, 409, "DRIVE_CLEAR_DETECTED", "agentEventInfHDClearDetected", "EVENT_GORVANTER_PD_INITIALIZE_STARTED");
// Verify starts at 415, after the synchronize codes 412 to 414, although it comes before
// Synchronize in the enum.
inline constexpr EventRow kDriveVerifyStarted = driveTaskRow(4, 415, "DRIVE_VERIFY_DETECTED", "agentEventInfHDVerifyDetected", "EVENT_GORVANTER_PD_VERIFY_STARTED");
inline constexpr EventRow kDriveSynchronizeStarted = driveTaskRow(4, 412, "DRIVE_SYNC_DETECTED", "agentEventInfHDSyncDetected", "EVENT_GORVANTER_PD_SYNCHRONIZE_STARTED");
inline constexpr EventRow kDriveSecureEraseStarted = driveTaskRow(4, 419, "DRIVE_SECURE_ERASE_DETECTED", "agentEventInfHDSecureEraseDetected", "EVENT_GORVANTER_PD_SECURE_ERASE_STARTED");
// The ATA secure erase has its own block of codes: 19502 started, 19503 completed, 19504 failed
// and 19505 running.
inline constexpr EventRow kDriveAtaSecureEraseStarted = driveTaskRow(4, 19502, "DRIVE_ATA_SECURE_ERASE_DETECTED", "agentEventInfHDAtaSecureEraseDetected", "EVENT_GORVANTER_PD_ATA_SECURE_ERASE_STARTED");
// Stopped codes run 493 clear, 494 synchronize, 495 verify and 496 secure erase.
inline constexpr EventRow kDriveClearStopped = driveTaskRow(4, 493, "DRIVE_CLEAR_STOPPED", "agentEventInfHDClearStopped", "EVENT_GORVANTER_PD_INITIALIZE_STOPPED");
inline constexpr EventRow kDriveVerifyStopped = driveTaskRow(4, 495, "DRIVE_VERIFY_STOPPED", "agentEventInfHDVerifyStopped", "EVENT_GORVANTER_PD_VERIFY_STOPPED");
inline constexpr EventRow kDriveSynchronizeStopped = driveTaskRow(4, 494, "DRIVE_SYNC_STOPPED", "agentEventInfHDSyncStopped", "EVENT_GORVANTER_PD_SYNCHRONIZE_STOPPED");
inline constexpr EventRow kDriveSecureEraseStopped = driveTaskRow(4, 496, "DRIVE_SECURE_ERASE_STOPPED", "agentEventInfHDSecureEraseStopped", "EVENT_GORVANTER_PD_SECURE_ERASE_STOPPED");
// Type 5, so the percentage is passed on as for logical drives. The codes 489 to 492 keep the
// order of the stopped ones, each four lower: clear is 489 running and 493 stopped.
inline constexpr EventRow kDriveClearRunning = driveTaskRow(5, 489, "DRIVE_CLEAR_RUNNING", "agentEventInfHDClearPercentComplete", "EVENT_GORVANTER_PD_INITIALIZE_RUNNING");
inline constexpr EventRow kDriveVerifyRunning = driveTaskRow(5, 491, "DRIVE_VERIFY_RUNNING", "agentEventInfHDVerifyPercentComplete", "EVENT_GORVANTER_PD_VERIFY_RUNNING");
inline constexpr EventRow kDriveSynchronizeRunning = driveTaskRow(5, 490, "DRIVE_SYNC_RUNNING", "agentEventInfHDSyncPercentComplete", "EVENT_GORVANTER_PD_SYNCHRONIZE_RUNNING");
inline constexpr EventRow kDriveSecureEraseRunning = driveTaskRow(5, 492, "DRIVE_SECURE_ERASE_RUNNING", "agentEventInfHDSecureErasePercentComplete", "EVENT_GORVANTER_PD_SECURE_ERASE_RUNNING");
inline constexpr EventRow kDriveAtaSecureEraseRunning = driveTaskRow(5, 19505, "DRIVE_ATA_SECURE_ERASE_RUNNING", "agentEventInfHDAtaSecureErasePercentComplete", "EVENT_GORVANTER_PD_ATA_SECURE_ERASE_RUNNING");
// Raised only for a task that was already in runningPDTasks when the controller reported it
// completed.
inline constexpr EventRow kDriveClearCompleted = driveTaskRow(4, 410, "DRIVE_CLEAR_COMPLETE", "agentEventInfHDClearComplete", "EVENT_GORVANTER_PD_INITIALIZE_COMPLETED");
inline constexpr EventRow kDriveVerifyCompleted = driveTaskRow(4, 416, "DRIVE_VERIFY_COMPLETE", "agentEventInfHDVerifyComplete", "EVENT_GORVANTER_PD_VERIFY_COMPLETED");
inline constexpr EventRow kDriveSynchronizeCompleted = driveTaskRow(4, 413, "DRIVE_SYNC_COMPLETE", "agentEventInfHDSyncComplete", "EVENT_GORVANTER_PD_SYNCHRONIZE_COMPLETED");
inline constexpr EventRow kDriveSecureEraseCompleted = driveTaskRow(4, 420, "DRIVE_SECURE_ERASE_COMPLETE", "agentEventInfHDSecureEraseComplete", "EVENT_GORVANTER_PD_SECURE_ERASE_COMPLETED");
inline constexpr EventRow kDriveAtaSecureEraseCompleted = driveTaskRow(4, 19503, "DRIVE_ATA_SECURE_ERASE_COMPLETE", "agentEventInfHDAtaSecureEraseComplete", "EVENT_GORVANTER_PD_ATA_SECURE_ERASE_COMPLETED");
// Failed rows are the only drive rows with an action key. Its prefix is raEventErr for clear and
// synchronize and raErr for verify and both erases, so it has to be copied exactly.
inline constexpr EventRow kDriveClearFailed = driveTaskRow(1, 411, "DRIVE_CLEAR_FAIL", "agentEventErrHDClear", "EVENT_GORVANTER_PD_INITIALIZE_FAILED", "raEventErrHDClear");
inline constexpr EventRow kDriveVerifyFailed = driveTaskRow(1, 417, "DRIVE_VERIFY_FAIL", "agentEventErrHDVerify", "EVENT_GORVANTER_PD_VERIFY_FAILED", "raErrHDVerify");
inline constexpr EventRow kDriveSynchronizeFailed = driveTaskRow(1, 414, "DRIVE_SYNC_FAIL", "agentEventErrHDSync", "EVENT_GORVANTER_PD_SYNCHRONIZE_FAILED", "raEventErrHDSync");
inline constexpr EventRow kDriveSecureEraseFailed = driveTaskRow(1, 421, "DRIVE_SECURE_ERASE_FAIL", "agentEventErrHDSecureErase", "EVENT_GORVANTER_PD_SECURE_ERASE_FAILED", "raErrHDSecureErase");
inline constexpr EventRow kDriveAtaSecureEraseFailed = driveTaskRow(1, 19504, "DRIVE_ATA_SECURE_ERASE_FAIL", "agentEventErrHDAtaSecureErase", "EVENT_GORVANTER_PD_ATA_SECURE_ERASE_FAILED", "raErrHDAtaSecureErase");

// By DriveTaskKind.
inline constexpr DriveTaskRows kDriveTaskRows[] = {
    {&kDriveClearStarted, &kDriveClearStopped, &kDriveClearRunning, &kDriveClearCompleted, &kDriveClearFailed},  // Clear
    {&kDriveVerifyStarted, &kDriveVerifyStopped, &kDriveVerifyRunning, &kDriveVerifyCompleted, &kDriveVerifyFailed},  // Verify
    {&kDriveSynchronizeStarted, &kDriveSynchronizeStopped, &kDriveSynchronizeRunning, &kDriveSynchronizeCompleted, &kDriveSynchronizeFailed},  // Synchronize
    {&kDriveSecureEraseStarted, &kDriveSecureEraseStopped, &kDriveSecureEraseRunning, &kDriveSecureEraseCompleted, &kDriveSecureEraseFailed},  // SecureErase
    {&kDriveAtaSecureEraseStarted, nullptr, &kDriveAtaSecureEraseRunning, &kDriveAtaSecureEraseCompleted, &kDriveAtaSecureEraseFailed},  // AtaSecureErase
};

CIM_NAMESPACE_END
