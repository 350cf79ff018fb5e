#pragma once
// The logical drives, source pools and volumes of the seeded controllers as
// the cache builders store them, and the block counts of the drive views:
//  - pools 0_0 (reads through the SSD cache), 0_1 (writes through it), 0_2
//    (the SSD cache), 0_3 (neither), 1_0 (reads through it; controller 1
//    has no SSD cache);
//  - source pool 0_64, paired with logical drive 1;
//  - volumes 0_0 (2,097,152 blocks of 512 bytes), 0_1 (no block size) and
//    1_0;
//  - with `wide`, controllers 10 and 12 as well: drive 10_0_3, pool 10_0
//    (reads through the SSD cache 10_1), volumes 12_0 and 10_01 (4 blocks),
//    source pool 10_64 paired with logical drive 0.
#include <vector>

#include "CIM_Providers/framework/values/CIMInstance.h"

namespace hhrviews {

using CIM_NS::fwf::CIMInstance;

std::vector<CIMInstance> concretePoolViews(bool wide);
std::vector<CIMInstance> sourcePoolViews(bool wide);
std::vector<CIMInstance> volumeViews(bool wide);
// Block size and counts of controller 1's drives: 1_0_1 1000 blocks of 512
// bytes, 600 consumable; 1_0_2 2000, none consumable; 1_0_20 without a
// block size.
void addBlockCounts(std::vector<CIMInstance>& driveViews);
// Drive 10_0_3, as the drive views of DriveViews.h.
CIMInstance wideDriveView();
// The card part of controller n's view ("CDTag" "qel_<n>").
void addCardGroup(CIMInstance& controllerView, unsigned n);

}  // namespace hhrviews
