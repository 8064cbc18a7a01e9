// The results of a document's open, shared by the business object that opens it, the list of
// open documents and the main window's open road.
#pragma once

enum : int {
  ZQ_OPEN_NONE = 0,
  ZQ_OPEN_OK = 1,
  ZQ_OPEN_FAILED = 2,
  ZQ_OPEN_NOT_FOUND = 3,
  ZQ_OPEN_NO_ENGINE = 4,
  ZQ_OPEN_UNSUPPORTED = 5,
  ZQ_OPEN_TOO_MANY = 6,
  ZQ_OPEN_TOO_LARGE = 7,
  ZQ_OPEN_NO_ACCESS = 8,
  ZQ_OPEN_BAD_PASSWORD = 9,
  ZQ_OPEN_CANCELLED = 10,
  // The document is being opened already (its password box is up): the request joins that
  // open, and nothing is said.
  ZQ_OPEN_PENDING = 11,
};
