/*
 * Renders the task records in stored order, either piece by piece through a writer or joined into
 * one wrapped string.
 */
#include "RaidLib/Util/ProgressCollection.h"

#include "RaidModel/Serialization/Writer.h"

STOR_NAMESPACE_BEGIN

void ProgressCollection::writeTo(Writer* writer) const {
  for (const Progress& p : records) writer->addTag(p.toXML().c_str());
}

std::string ProgressCollection::toXML() const {
  std::string text = "<ProgressCollection> ";
  for (const Progress& p : records) text += p.toXML();
  text += " </ProgressCollection>";
  return text;
}

STOR_NAMESPACE_END
