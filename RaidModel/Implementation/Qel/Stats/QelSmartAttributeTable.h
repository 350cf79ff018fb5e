#pragma once
// One drive's SMART attribute table (the data of SMART READ DATA: a revision
// word, then 12-byte entries) as XML attribute elements, named and decoded in
// the dialect of the drive's maker, with the projected remaining life of the
// SSD families that report their wear.

#include <stddef.h>

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN

class QelAdapter;
class QelHardDrive;
class XMLWriter;

enum class SmartDialect { Intel, Zo, OCZ, Toshiba, SandForce, Samsung, Generic };

// By the drive's vendor, model and firmware texts; a spinning drive is
// always generic.
SmartDialect smartDialectOf(const QelHardDrive& drive);

// Writes an "Attribute" element per entry up to the first id 0 or the end of
// the size bytes, then "CalculatedLongevity" for the dialects with a wear
// attribute. drive (may be null) is told its wear-out parameters.
void writeSmartAttributeTable(QelAdapter& adapter, QelHardDrive* drive, SmartDialect dialect,
                              const unsigned char* table, size_t size, XMLWriter& w);

STOR_NAMESPACE_END
