// The system's class ids. An object's interface id (GetID) may differ from its class id.
#pragma once

namespace ZVClassId {
enum : unsigned {
  Creator = 1,
  Factory = 2,
  String = 3,
  Buffer = 4,
  List = 5,
  Tree = 6,
  TxtCategory = 1006,
  BookMark = 1008,
  Frame = 1018,
  ConfMgr = 1025,
  SecurityEngine = 1030,
  CommonDAOFactory = 1036,
  DAOAbstractFactory = 1038,
  ReadHistoryDAO = 1055,
  BookDAO = 1056,
  EventObserver = 1064,
  Txt = 1074,
  TxtFactory = 1083,
  PdfDocument = 1084,
  PdfFactory = 1085,
};
}  // namespace ZVClassId

// Interface ids with no implementation class of the same number.
namespace ZVInterfaceId {
enum : unsigned {
  DocumentThumbnail = 1007,
  Document = 1010,
  DocumentFactory = 1012,
  FrameNotifier = 1013,
  ImageProvider = 1014,
  CommonDAO = 1034,
};
}  // namespace ZVInterfaceId
