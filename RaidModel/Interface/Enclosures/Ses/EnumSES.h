#pragma once
// Codes of the SCSI enclosure services that the enclosure classes use by
// number: diagnostic page codes, element status codes and element types.

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN

enum EnumSESPageCodes : int {
  SES_PAGE_SUPPORTED_DIAGNOSTIC_PAGES = 0x00,
  SES_PAGE_CONFIGURATION = 0x01,
  SES_PAGE_ENCLOSURE_CONTROL_STATUS = 0x02,
  SES_PAGE_STRING = 0x04,
  SES_PAGE_ELEMENT_DESCRIPTOR = 0x07,
  SES_PAGE_ADDITIONAL_ELEMENT_STATUS = 0x0A,
  SES_PAGE_DOWNLOAD_MICROCODE = 0x0E,
};

// The element status code: bits 3-0 of status byte 0.
enum EnumSESStatusCodes : int {
  SES_STATUS_UNSUPPORTED = 0,
  SES_STATUS_OK = 1,
  SES_STATUS_CRITICAL = 2,
  SES_STATUS_NONCRITICAL = 3,
  SES_STATUS_UNRECOVERABLE = 4,
  SES_STATUS_NOT_INSTALLED = 5,
  SES_STATUS_UNKNOWN = 6,
  SES_STATUS_NOT_AVAILABLE = 7,
  SES_STATUS_NO_ACCESS_ALLOWED = 8,
};

// What a controller family's enclosure upgrade writes; the model passes it on.
enum EnumSES2EnclosureUpgradeType : int {};

// Element type codes.
constexpr unsigned int SES_ELEMENT_DEVICE_SLOT = 0x01;
constexpr unsigned int SES_ELEMENT_POWER_SUPPLY = 0x02;
constexpr unsigned int SES_ELEMENT_COOLING = 0x03;
constexpr unsigned int SES_ELEMENT_TEMPERATURE_SENSOR = 0x04;
constexpr unsigned int SES_ELEMENT_AUDIBLE_ALARM = 0x06;
constexpr unsigned int SES_ELEMENT_ENCLOSURE = 0x0E;
constexpr unsigned int SES_ELEMENT_ARRAY_DEVICE_SLOT = 0x17;
// A vendor type for which no element is built.
constexpr unsigned int SES_ELEMENT_NOT_BUILT = 0x83;

// Protocol identifiers of an additional element status descriptor.
constexpr unsigned int SES_PROTOCOL_SAS = 0x6;
constexpr unsigned int SES_PROTOCOL_NONE = 0xF;

STOR_NAMESPACE_END
