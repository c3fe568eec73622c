// The editor's request reading and form decoder: the bytes a browser might send go through a
// real loopback connection, whose head and body are read as the listener reads them, to a worker
// of the editing server, which decodes and answers on this thread. Nothing throws, crashes or
// waits on a request that has ended.
//
// Input: a selector byte, then the bytes. Selector bit 0 clear: the bytes are the whole
// request. Set: they are a form body, posted to a phone-book page with a Content-Length that
// fits (bit 1: the personal books' page), so the decoder sees every mutation of the body.
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/reset.h"
#include "netcore/tcp_socket.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/loopback.h"
#include "webedit/http_server.h"

namespace {

// The server is never started, so the worker takes its port as 0.
const char kHost[] = "127.0.0.1:0";

struct Editor {
  CTcpSocket listener;
  int port = 0;
  CEasyHttpServer server;
  HttpServerConfig config;

  Editor() {
    fuzz::StartQuietly();
    ResetImage();
    std::string root = fuzz::ScratchFolder() + "pages/";
    std::string page = "<html><body>ok</body></html>\n";
    std::filesystem::create_directories(root);
    fuzz::WriteBytes(root + "index.html", page.data(), page.size());
    fuzz::WriteBytes(root + "a.gif", "GIF89a", 6);
    config.documentRoot = root;
    // A request that stops short ends at once: the peer has closed its side.
    config.requestTimeout = 1;
    if (!listener.Create(CTcpSocket::kStream) || !listener.Listen({0, 8, INADDR_LOOPBACK}))
      fuzz::Fail("no loopback listener");
    port = listener.LocalPort();
  }
};

Editor& TheEditor() {
  static Editor editor;
  return editor;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  Editor& editor = TheEditor();
  std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  std::string request;
  if (data[0] & 1) {
    request = std::string("POST /") + (data[0] & 2 ? "17tel_01.html" : "16tansyuku_01.html") +
              " HTTP/1.0\r\nHost: " + kHost +
              "\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: " + std::to_string(bytes.size()) +
              "\r\n\r\n" + bytes;
  } else {
    request = bytes;
  }
  int client = ConnectToLoopback(static_cast<unsigned>(editor.port));
  if (client < 0) fuzz::Fail("no connection");
  auto connection = std::make_unique<CTcpSocket>();
  if (!editor.listener.Accept(*connection)) fuzz::Fail("no accepted connection");
  // The whole request is in the connection and the client's side is shut before the worker
  // starts, as from a browser that sent it and waits.
  if (!SendAllBytes(client, request)) fuzz::Fail("the request could not be sent");
  shutdown(client, SHUT_WR);
  RequestReader arriving(editor.config.maxBodySize);
  using State = RequestReader::State;
  State state = State::kHead;
  while ((state == State::kHead || state == State::kBody) && connection->WaitForBytes(1) == 1)
    state = arriving.ReadArrived(*connection);
  if (state == State::kWhole) {
    // The worker owns the connection: it closes when the worker goes.
    CEasyHttpWorker worker(&editor.config, std::move(connection), std::move(arriving.Head()), arriving.TakeBody(),
                           platform::kNoWindow, &editor.server);
    worker.Run();
  }
  connection.reset();
  char sink[4096];
  while (ReceiveSome(client, sink, sizeof sink) > 0) {
  }
  close(client);
  return 0;
}
