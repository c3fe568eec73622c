// Every limit the tool keeps on what comes from outside: a user's book file, the browser's
// requests to the editor, the main unit's messages, the local copies of its books and the paths
// of its files, the host text the user types and the registry. Each is listed once, with its
// value, why it is what it is and where it is enforced; the code's own constants are defined from
// these, so the list cannot drift from the code.
//
// Seconds are whole seconds; 0 or less lifts a limit where a setter or a test may change it.
#pragma once

namespace input_limits {

// ---- A user's book file (CSV or .qbdat) --------------------------------------------------------

// The most bytes of a user's book file the reader takes. The file is read whole into the listing
// rows (10,000 rows of 192 bytes), and the tool's own save of a full book is far smaller. One
// byte more refuses the file with its message, which names the number: 「ファイルが大きすぎます
// （1,920,000バイトまで）」. Enforced: ReadDataFile (phonebook/data_files.cpp) reads at most this
// and one byte more; ReadUserBook (phonebook/user_book_file.cpp) refuses (code 38).
inline constexpr long kUserFileBytes = 1920000;

// ---- The browser's requests to the editor -------------------------------------------------------

// The listening socket's queue of connections not yet taken. A browser opens several connections
// together; past the queue the system drops a connection request, and the browser's connection
// then waits a whole second for the system's retry. Enforced: the system, given it by
// CEasyHttpServer::StartServer (HttpServerConfig::backlog, webedit/http_server.cpp).
inline constexpr int kEditorBacklog = 16;

// Requests answered at once, each by a worker thread of its own; the others wait, whole, in the
// listener. Requests are answered one at a time under the application's lock anyway: a worker
// is given only a whole request, so a few suffice. Enforced: CEasyHttpServer::StartWorker;
// while this many whole requests wait for one, the listener takes no more connections
// (CEasyHttpServer::Listener::Run).
inline constexpr int kEditorWorkers = 8;

// Connections whose request has not all come (quiet ones, with part of a head, or a whole head
// whose body is coming), held by the listener. A browser opens a few ahead of need; a client that
// opens many cannot hold more. Past it the one held longest is closed. Enforced:
// CEasyHttpServer::Listener::Evict; it also bounds the listener's ready list
// (CEasyHttpServer::kMostWatched).
inline constexpr int kEditorWaitingConnections = 64;

// A request's time: its head and the body it announces must both be whole this long after the
// accept (the listener closes it unanswered), and each send of the answer must go through within
// it. A client that trickles its bytes holds its place no longer. Enforced:
// CEasyHttpServer::Listener::Accept and Expire (head and body), CEasyHttpWorker::Run (the send
// time-out) (HttpServerConfig::requestTimeout).
inline constexpr int kEditorRequestSeconds = 10;

// A line of a request's head, its NUL included: a longer line is cut at 1,023 bytes and its rest
// passed over. The pages' requests are far shorter; the path a worker keeps is shorter still.
// Enforced: LineFramer (netcore/line_framer.cpp), for the editor through kRequestHeadLimits
// (webedit/request_head.h).
inline constexpr int kEditorLineBytes = 1024;

// Header lines of a request's head (with the empty one that ends it, 200 lines after the request
// line). A browser sends a dozen or so. One more closes the connection unanswered. Enforced:
// HeadReader (netcore/http_head.cpp), through kRequestHeadLimits.
inline constexpr int kEditorHeaderLines = 199;

// Bytes the listener looks at on one ready connection per wake (and the link per arrival of a head,
// or of a body it reads by lines), so one fast sender cannot starve the others. Enforced:
// TakeArrived (netcore/line_framer.h), for ReadArrivedHead and CTcpSocket::ReadLine, which
// looks no further than a piece and its CR LF.
inline constexpr int kHeadBlockBytes = 4096;

// The largest body a request may announce; a larger one closes the connection unanswered. The
// largest page's post is far smaller; the body grows only as its bytes arrive. Enforced:
// RequestReader (webedit/request_head.cpp), for the listener through HttpServerConfig::maxBodySize.
inline constexpr int kEditorBodyBytes = 1024000;

// Bytes of a body the listener takes from one ready connection per wake, and the size of the
// pieces a body is kept in while it comes: one fast sender cannot starve the others, and a body
// held takes its bytes and at most one piece more, never what it announced. Enforced:
// RequestReader::ReadArrived (webedit/request_head.cpp).
inline constexpr int kBodyBlockBytes = 16 * 1024;

// Fields of one post, empty pieces between two "&" not counted. The largest page has far fewer
// controls; a post of more is refused whole, stores nothing, and its answer says so with the
// number. Enforced: DecodeFormPost (webedit/form_decoder.cpp).
inline constexpr int kPostFields = 4096;

// Refusal lines shown at the top of a post's answer; one line more counts the rest. Enforced:
// RefusalNotice (webedit/form_decoder.cpp).
inline constexpr int kRefusalLines = 100;

// Bytes of a refused field name that its refusal line echoes (a byte outside printable ASCII as
// its url escape), then "…". A page's longest address is far shorter. Enforced: NameEcho
// (webedit/form_decoder.cpp).
inline constexpr int kEchoedNameBytes = 32;

// Bytes of a posted value of a phone-book entry or a key, decoded: the rest is cut, before the
// record's own cuts (24 dial characters, 20-byte names, 3 or 5 key characters) take it. Enforced:
// UrlDecodeValue (webedit/form_decoder.cpp), given kRecordValueBuffer.
inline constexpr int kPostRecordValueBytes = 31;

// Characters of a posted value of a setting: the widest data field takes 16 digits (a field's
// maximum of 0 stands for it). A longer value is refused, 「桁数が多すぎます」, never cut.
// Enforced: ValueProblem (webedit/form_decoder.cpp), by the field's own width.
inline constexpr int kPostCommandValueBytes = 16;

// Bytes of a one-touch key string built from a post ("i92_PPP_KK-L,VVV" is 16): the rest of a
// longer one is cut before it is stored. Enforced: PostOneTouchSet (webedit/form_decoder.cpp).
inline constexpr int kOneTouchKeyBytes = 63;

// Query pairs a request's info keeps; further pairs are dropped. No flow reads them. Enforced:
// CHttpRequestInfo::AddQueryPair (webedit/http_protocol.cpp).
inline constexpr int kQueryPairs = 200;

// Bytes of a decoded request path; a longer path answers 404. The document folder's names are
// far shorter. Enforced: IsSafeRequestPath (webedit/http_protocol.cpp).
inline constexpr int kRequestPathBytes = 259;

// ---- The main unit's messages ---------------------------------------------------------------------

// The queue of the tool's own port, to which only the main unit connects. Enforced: the system,
// given it by CDeviceLink::ListenDevice (unitlink/device_link.cpp).
inline constexpr int kUnitBacklog = 2;

// The protocol's own waits: for the unit's connection to the tool's port, and for each byte or
// chunk of its answer to "connection.xml", of a pull's first answer (and of a body dropped), and
// of the answer to the authorised repeat. Enforced: CDeviceLink::ServiceProcess, GetConnectionInfo,
// ReceiveBody, DropAnnouncedBody and PullFile.
inline constexpr int kUnitAcceptSeconds = 10;
inline constexpr int kConnectionInfoWaitSeconds = 3;
inline constexpr int kFirstPullWaitSeconds = 60;
inline constexpr int kSecondPullWaitSeconds = 200;

// A line of the unit's heads, its NUL included: a longer line is cut at 1,023 bytes and its rest
// passed over; the unannounced body of "connection.xml" is read in pieces of as many bytes.
// Enforced: LineFramer, for the link through CDeviceLink::ReadLimits::head; CTcpSocket::ReadLine
// (netcore/tcp_socket.cpp) for the pieces.
inline constexpr int kUnitLineBytes = 1024;

// Header lines of one head of the unit, the empty one not counted; the unit sends a handful. One
// more gives 「受信ファイルの読み込みに失敗しました。」. Enforced: HeadReader, through
// CDeviceLink::ReadLimits::head.
inline constexpr int kUnitHeaderLines = 100;

// The limits on top of the protocol's waits, so that a broken or hostile unit cannot hold the
// tool; past any of them 「主装置との接続がタイムアウトしました。」. Each is a default of
// CDeviceLink::ReadLimits (unitlink/device_link.h):
// - the silence before a request of the unit after an answer of ours (the unit may work a while),
//   in CDeviceLink::ServiceProcess;
inline constexpr int kUnitRequestWaitSeconds = 600;
// - any other silence the protocol sets no wait for: the first request on a new connection, the
//   header lines, the connect, and a send that moves no byte (CDeviceLink::SendWhole);
inline constexpr int kUnitSilenceSeconds = 200;
// - a whole head from its first byte (CDeviceLink::ReadHead);
inline constexpr int kUnitHeadSeconds = 60;
// - a whole body from the receive's first wait, or a whole file's sending: this long, a second
//   more for every so many bytes it announced, never longer than the most (CDeviceLink::BodySeconds);
inline constexpr int kUnitBodySeconds = 60;
inline constexpr int kUnitBodyBytesPerSecond = 1024;
inline constexpr int kUnitBodyMaxSeconds = 600;
// - the whole exchange, whatever the unit does: past it every wait ends (CDeviceLink::RunExchange
//   sets the road's end, CDeviceLink::KeepAnswering ends the waits).
inline constexpr int kUnitRoadSeconds = 1800;

// The most bytes any receive takes, whatever a peer announces, and so the largest body taken from
// the unit or served to it (a local file read to be served); the phone books are a few tens of
// kilobytes. Enforced: CTcpSocket's receives (netcore/tcp_socket.cpp); CDeviceLink's body reads
// and ServeFile (kMaxBodyBytes, unitlink/device_link.cpp).
inline constexpr int kReceiveBytes = 16 * 1024 * 1024;

// ---- The local copies of the main unit's books, and the paths of its files -----------------------

// Bytes the reader of a local copy keeps of a line before its CR LF, in the common book and in
// the personal books; the rest of a longer line is passed over. A line the tool writes is
// shorter. Enforced: ParseCommonBookCsv and ParseMyBookCsv (phonebook/data_files.cpp).
inline constexpr int kCommonCopyLineBytes = 79;
inline constexpr int kMyBookCopyLineBytes = 96;

// Bytes of the path of a file of the unit that the XML reader loads, as the system's file
// paths are limited; a longer path fails the load. Enforced: CXmlDocReader::Load
// (unitlink/xml_doc_reader_posix.cpp, xml_doc_reader_win32.cpp), through kMaxPathChars.
inline constexpr int kXmlPathBytes = 260;

// ---- What the user types, and the registry -------------------------------------------------------

// A host text the user types for the main unit: a host name of labels, or a dotted address.
// The names' own rules; anything else never reaches the resolver or the ARP utility. Enforced:
// IsValidHostText (unitlink/host_text.cpp).
inline constexpr int kHostTextChars = 253;
inline constexpr int kHostLabelChars = 63;

// The browser's version read from the registry for the window titles, its terminator included;
// a longer value is not taken. Enforced: the Windows backend's registry read (platform/win32/system_win32.cpp).
inline constexpr int kBrowserVersionBytes = 32;

// Whether `text` holds `value` written with commas between its thousands (1,920,000), as a
// message that names a limit does; for static_assert beside such a message.
constexpr bool NamesLimit(const char* text, long value) {
  char digits[32] = {};
  int length = 0;
  for (long rest = value, group = 0; rest > 0 || length == 0; rest /= 10, ++group) {
    if (group > 0 && group % 3 == 0) digits[length++] = ',';
    digits[length++] = static_cast<char>('0' + rest % 10);
  }
  for (int at = 0; text[at] != '\0'; ++at) {
    int i = 0;
    while (i < length && text[at + i] == digits[length - 1 - i]) ++i;
    if (i == length) return true;
  }
  return false;
}

}  // namespace input_limits
