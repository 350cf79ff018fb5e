/*
 * Deletes virtual pools or volumes, either one by number or all of a kind. loadArguments must run
 * first: it records the kind and the choice, and execute uses them to pick the pool or volume
 * path. Both paths fetch the adapter's objects and hand them to one template, deleteChosen, with a
 * DeletionKind that says how to identify an object and when to refuse it. Each deletion is
 * confirmed separately, and the result becomes the command's return value.
 */
#include "yelk_zelt/Delete.h"

#include <strings.h>

#include <cstdio>

#include "RaidModel/Implementation/Harnoke/ZeltVirtualPool.h"
#include "RaidModel/Implementation/Harnoke/ZeltVirtualVolume.h"
#include "yelk_zelt/ArgumentRefusal.h"
#include "yelk_zelt/CommandOutcome.h"
#include "yelk_zelt/InputParsing.h"
#include "yelk_zelt/TieringObjects.h"
#include "yelk_zelt/YelkGlobals.h"

using zelt::ZeltAdapter;
using zelt::ZeltVirtualPool;
using zelt::ZeltVirtualVolume;

namespace {

constexpr const char* kNoPoolToDelete = "No virtual pool found with the given number\n";
constexpr const char* kNoVolumeToDelete = "No virtual volume found with the given number\n";

const char* const kDeleteHelpLines[] = {
    " Usage: DELETE VIRTUALPOOL pool# [noprompt]",
    " Usage: DELETE VIRTUALPOOL ALL [noprompt]",
    " Usage: DELETE VIRTUALVOLUME volume#  [noprompt]",
    " Usage: DELETE VIRTUALVOLUME ALL [noprompt]",
    " ======================================================",
    "",
    " Delete one or more Virtual Pools or Virtual Volumes.",
    "",
    "    pool#     : Virtual Pool Number to be deleted",
    "    ALL       : Deletes all Virtual Pools or Virtual Volumes",
    "    volume#   : Virtual Volume Number to be deleted",
    "    noprompt  : Don't prompt for confirmation.",
};

// How one kind of object is chosen, named and deleted.
template <typename T>
struct DeletionKind {
  const char* kind;      // "pool" or "volume"
  const char* notFound;  // standard error, when nothing is chosen
  // The number is what the user types and sees in the prompt; the ID is what the driver's delete
  // call takes.
  unsigned int (*numberOf)(const T&);
  unsigned int (*idOf)(const T&);
  // True (after its message) when a chosen object stops the command before
  // anything is deleted.
  bool (*refuses)(const T&);
};

// Maps every chosen object's number to its driver id (every object with ALL,
// else the first of the number; none at all is "not found"), then asks for each in ascending number and
// deletes it, stopping at the first refusal. 1 when nothing is chosen or the
// library refuses, 2 when an object refuses or every one is declined, else 0.
template <typename T, typename DeleteOne>
unsigned int deleteChosen(const std::vector<T*>& objects, bool all, unsigned int number,
                          std::map<unsigned int, unsigned int>& numberToId, const DeletionKind<T>& how,
                          const char* application, DeleteOne deleteOne) {
  // The map belongs to the Delete object and outlives this call, so entries from an earlier run
  // would otherwise be deleted again.
  numberToId.clear();
  for (T* object : objects) {
    if (!all && how.numberOf(*object) != number) continue;
    // Refusal is tested while choosing, before the first prompt. With ALL, a single pool in use
    // therefore stops the command with nothing deleted.
    if (how.refuses(*object)) return 2;
    // Keyed by number, so two objects reporting the same number would share one entry, and the
    // later ID would stay.
    numberToId[how.numberOf(*object)] = how.idOf(*object);
    if (!all) break;
  }
  if (numberToId.empty()) {
    std::fputs(how.notFound, stderr);
    return 1;
  }
  bool sent = false;
  for (const auto& entry : numberToId) {
    // The longest text, for a volume with a ten-digit number, takes 52 characters plus the
    // terminator. The question below needs at most 27 plus its terminator.
    char announcement[96];
    char question[48];
    std::snprintf(announcement, sizeof announcement, "All data in virtual %s %u will be lost.\n", how.kind,
                  entry.first);
    std::snprintf(question, sizeof question, "Delete the virtual %s?\n", how.kind);
    // Declining skips this object alone. With volumes 1, 2 and 3, a no to 2 still deletes 1 and 3,
    // and the result is 0.
    if (!confirmChange(announcement, question)) continue;
    zelt::Ret result = deleteOne(entry.second);
    sent = true;
    // A failure ends the loop, but objects deleted earlier stay deleted; nothing is rolled back.
    if (result.getReturn() != 0) {
      reportLibraryFailure(result, application);
      return 1;
    }
  }
  return sent ? 0 : 2;
}

// A pool that still serves a virtual volume must not be deleted, so the volume has to go first.
// The message goes to standard output, unlike the not-found text.
bool poolInUseStopsDeletion(const ZeltVirtualPool& pool) {
  if (pool.getNumberofValidVDs() == 0) return false;
  std::printf(
      "The Virtual Pool: %s can not be deleted as it is part of a virtual volume. Please delete the relevant "
      "virtual volume and try again. \n",
      pool.getName());
  return true;
}

// The lambdas capture nothing, which is what lets them convert to the plain function pointers of
// DeletionKind.
const DeletionKind<ZeltVirtualPool> kPoolDeletion{
    "pool", kNoPoolToDelete, [](const ZeltVirtualPool& p) { return p.getPoolNumber(); },
    [](const ZeltVirtualPool& p) { return p.getVirtualPoolID(); }, poolInUseStopsDeletion};
// Volumes have no condition that blocks deletion, so their refusal test always answers false and
// the confirmation alone decides.
const DeletionKind<ZeltVirtualVolume> kVolumeDeletion{
    "volume", kNoVolumeToDelete, [](const ZeltVirtualVolume& v) { return v.getDeviceNumber(); },
    [](const ZeltVirtualVolume& v) { return v.getVirtualVolumeID(); },
    [](const ZeltVirtualVolume&) { return false; }};

}  // namespace

unsigned int Delete::hasName(const char* word) { return sameWord(word, "DELETE"); }

unsigned int Delete::isHidden() { return 0; }

void Delete::menuEntry() {
  std::fputs(" DELETE                  | deletes one or more Virtual Pools or Virtual Volumes\n", stdout);
}

void Delete::displayHelp() {
  for (const char* line : kDeleteHelpLines) std::printf("%s\n", line);
}

// Expects the application name in argv[1], the object kind in argv[2] and a number or ALL in
// argv[3]. Returns 0 once the whole line is accepted, otherwise the result of refuseArgument.
unsigned int Delete::loadArguments(char** argv, int argc, zelt::StorLibPlugin*) {
  // Clears the previous choice, so a second command on the same object can't inherit ALL or the
  // other kind, which execute would act on.
  allDevices = isVirtualPool = isVirtualVolume = false;
  poolNumber = volumeNumber = 0;
  // Must come before argv[2] and argv[3] are read.
  if (argc < 4) {
    return refuseArgument("DELETE: the number is missing: expected VIRTUALPOOL or VIRTUALVOLUME, then a number or ALL.");
  }
  // Keeps the pointer, not a copy, so the argument array must stay valid until execute has
  // finished.
  application = argv[1];
  if (strcasecmp(argv[2], "VIRTUALPOOL") == 0) {
    isVirtualPool = true;
  } else if (strcasecmp(argv[2], "VIRTUALVOLUME") == 0) {
    isVirtualVolume = true;
  } else {
    return refuseArgument("DELETE: \"%s\" is not an object to delete: expected VIRTUALPOOL or VIRTUALVOLUME.", argv[2]);
  }
  // ALL is tested first because it would otherwise go to the number conversion.
  if (strcasecmp(argv[3], "All") == 0) {
    allDevices = true;
  } else {
    unsigned int number = ascii2uint(argv[3]);
    if (number == static_cast<unsigned int>(YELK_INVALID_NUMBER)) {
      return refuseArgument("DELETE: \"%s\" is not a %s number: expected a number or ALL.", argv[3],
                            isVirtualPool ? "pool" : "volume");
    }
    (isVirtualPool ? poolNumber : volumeNumber) = number;
  }
  if (argc > 4) {
    return refuseArgument("DELETE: \"%s\" is one word too many: expected one number or ALL.", argv[4]);
  }
  return 0;
}

// Pools are tested first, but loadArguments sets at most one of the two flags. With neither set
// nothing is done and the result is 0.
unsigned int Delete::execute(zelt::StorLibPlugin* storlib) {
  if (YELK_DEBUG) std::fprintf(stderr, "%s: EXECUTING\n", "DELETE");
  if (isVirtualPool) return executeVirtualPool(storlib);
  if (isVirtualVolume) return executeVirtualVolume(storlib);
  return 0;
}

// Returns 9 when there is no adapter to work on; otherwise the result comes from deleteChosen.
unsigned int Delete::executeVirtualPool(zelt::StorLibPlugin* storlib) {
  ZeltAdapter* adapter = tieringAdapter(storlib);
  if (adapter == nullptr) return 9;
  std::vector<ZeltVirtualPool*> pools = tieringObjectsOf<ZeltVirtualPool>(adapter, "VirtualPool");
  // The lambda holds the adapter pointer, so the template needs to know just the ID and not which
  // delete call is made.
  return deleteChosen(pools, allDevices, poolNumber, poolNumberIDMap, kPoolDeletion, application,
                      [adapter](unsigned int id) { return adapter->deleteVirtualPool(id); });
}

unsigned int Delete::executeVirtualVolume(zelt::StorLibPlugin* storlib) {
  ZeltAdapter* adapter = tieringAdapter(storlib);
  if (adapter == nullptr) return 9;
  std::vector<ZeltVirtualVolume*> volumes = tieringObjectsOf<ZeltVirtualVolume>(adapter, "VirtualVolume");
  return deleteChosen(volumes, allDevices, volumeNumber, volumeNumberIDMap, kVolumeDeletion, application,
                      [adapter](unsigned int id) { return adapter->deleteVirtualVolume(adapter, id); });
}
