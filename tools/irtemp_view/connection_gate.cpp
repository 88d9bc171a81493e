/*
 * Serves HTTP connections with one epoll loop and a pool of workers. bind() must have set the
 * listener before run(), which keeps its thread in Impl::serve() until stop(). There each
 * connection moves from Reading to Working, then to Writing, and from there back to Reading or on
 * to Lingering. The map of connections belongs to the loop's thread alone; workers share with it
 * only the queued jobs and the finished answers, both under one mutex, and an eventfd that wakes
 * the loop. Jobs and answers name a connection by its id, not by a pointer.
 */
#include "irtemp_view/connection_gate.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <utility>
#include <mutex>
#include <thread>
#include <vector>

namespace irtemp::view {

namespace {

using Clock = std::chrono::steady_clock;

Clock::time_point after(int seconds) { return Clock::now() + std::chrono::seconds(seconds); }

// One client's state, used by the loop's thread alone; a worker gets its own strings for the
// request and the peer.
struct Connection {
  enum class Phase { Reading, Working, Writing, Lingering };
  int fd = -1;
  std::string peer;
  Phase phase = Phase::Reading;
  std::string in;
  std::string out;
  size_t sent = 0;
  size_t dropped = 0;  // bytes read and dropped while lingering
  bool closeAfter = false;
  bool started = false;    // a byte of the request being read has come
  bool tokenSeen = false;  // its request line carries the token
  bool headWhole = false;
  bool watched = false;     // by the loop's epoll
  Clock::time_point since;  // the request's first byte, or the start of waiting for it
  // Set on entering a stage and not pushed back by further bytes, so a client that trickles its
  // request gains no time.
  Clock::time_point deadline;
};

// The workers: each runs one whole request at a time.
class Workers {
 public:
  struct Job {
    uint64_t id;
    std::string request;
    std::string peer;
  };
  struct Done {
    uint64_t id;
    std::string answer;
    bool close;
  };

  // The standard lets hardware_concurrency() return 0, which max turns into 4 workers; 2 cores
  // also give 4, and 16 give 16. The handlers are kept by reference and must outlive the pool.
  Workers(const GateHandlers& handlers, int wake) : m_handlers(handlers), m_wake(wake) {
    const unsigned n = std::max(4u, std::thread::hardware_concurrency());
    for (unsigned i = 0; i < n; ++i) m_threads.emplace_back([this] { work(); });
  }
  // Drops the queued jobs and waits for those at work, so it blocks as long as the slowest handler
  // call. The flag is set under the mutex; otherwise a worker just about to sleep could miss the
  // notification.
  ~Workers() {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_stopping = true;
      m_jobs.clear();
    }
    m_ready.notify_all();
    for (std::thread& t : m_threads) t.join();
  }
  void add(Job job) {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_jobs.push_back(std::move(job));
    }
    m_ready.notify_one();
  }
  // Hands over the answers gathered since the last call and leaves the list empty, so one wake-up
  // can stand for several answers.
  std::vector<Done> finished() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return std::exchange(m_done, {});
  }

 private:
  void work() {
    for (;;) {
      Job job;
      {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_ready.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
        if (m_stopping) return;
        job = std::move(m_jobs.front());
        m_jobs.pop_front();
      }
      bool close = false;
      // Runs without the mutex; holding it here would let only one request be answered at a time
      // and would block the loop in add().
      std::string answer = m_handlers.answer(job.request, job.peer, close);
      {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_done.push_back({job.id, std::move(answer), close});
      }
      const uint64_t one = 1;
      if (::write(m_wake, &one, sizeof one) < 0) {
        // The loop wakes at its next tick all the same.
      }
    }
  }

  const GateHandlers& m_handlers;
  int m_wake;
  std::mutex m_mutex;
  std::condition_variable m_ready;
  std::deque<Job> m_jobs;
  std::vector<Done> m_done;
  bool m_stopping = false;
  std::vector<std::thread> m_threads;
};

// As many descriptors as the system lets this process have, less those
// kept for the pictures and copies that requests open.
size_t connectionLimit() {
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
    limit.rlim_cur = limit.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &limit);
  }
  ::getrlimit(RLIMIT_NOFILE, &limit);
  const size_t all = limit.rlim_cur == RLIM_INFINITY ? 65536 : static_cast<size_t>(limit.rlim_cur);
  // 1024 descriptors leave 896 for connections, and 257 leave 129. From 256 down half are given,
  // since taking off 128 could leave none: 100 gives 50.
  return all > 256 ? all - 128 : all / 2;
}

}  // namespace

struct ConnectionGate::Impl {
  GateHandlers handlers;
  FramingLimits limits;
  int listener = -1;
  int wake = -1;
  int poller = -1;
  std::atomic<bool> stopping{false};
  size_t limit = connectionLimit();
  bool listening = true;
  // Starts at 1 and counts up without reuse: 0 stands for the listener in epoll's data and
  // UINT64_MAX for the wake-up, and evictOne() takes 0 as none found.
  uint64_t nextId = 1;
  // Entries of a map stay where they are when others come or go, so a Connection& holds until its
  // own id is closed.
  std::map<uint64_t, Connection> connections;
  Workers* workers = nullptr;  // while serve() runs

  Impl(GateHandlers h, FramingLimits l) : handlers(std::move(h)), limits(l) {
    wake = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  }
  ~Impl() {
    for (auto& [id, c] : connections) ::close(c.fd);
    if (listener >= 0) ::close(listener);
    if (poller >= 0) ::close(poller);
    if (wake >= 0) ::close(wake);
  }

  // The events of the connection waited for; none while a worker has its
  // request (then it is not watched at all, so that a hang-up waits too).
  void watch(uint64_t id, Connection& c, uint32_t events) {
    epoll_event e{};
    e.events = events;
    e.data.u64 = id;
    if (events == 0) {
      if (c.watched) ::epoll_ctl(poller, EPOLL_CTL_DEL, c.fd, &e);
      c.watched = false;
      return;
    }
    ::epoll_ctl(poller, c.watched ? EPOLL_CTL_MOD : EPOLL_CTL_ADD, c.fd, &e);
    c.watched = true;
  }

  // Ends the Connection, so references to it are dead afterwards; an unknown id does nothing. The
  // member hides the system call's name, hence the :: on that call.
  void close(uint64_t id) {
    const auto it = connections.find(id);
    if (it == connections.end()) return;
    ::close(it->second.fd);
    connections.erase(it);
    if (!listening && connections.size() < limit) setListening(true);
  }

  // While the gate is full the listener is taken out of epoll: it is level-triggered, and a client
  // waiting in the backlog would wake the loop again and again.
  void setListening(bool on) {
    epoll_event e{};
    e.events = EPOLLIN;
    e.data.u64 = 0;
    ::epoll_ctl(poller, on ? EPOLL_CTL_ADD : EPOLL_CTL_DEL, listener, &e);
    listening = on;
  }

  // Answers and closes: a refusal before the request was whole.
  void refuse(uint64_t id, Connection& c, int status, const std::string& message) {
    c.in.clear();
    send(id, c, handlers.refusal(status, message), true);
  }

  // Writes at once instead of waiting for epoll to report room. That can finish the answer, start
  // on the next request or close the connection, so a caller must look the id up again before
  // using c.
  void send(uint64_t id, Connection& c, std::string answer, bool closeAfter) {
    c.phase = Connection::Phase::Writing;
    c.out = std::move(answer);
    c.sent = 0;
    c.closeAfter = closeAfter;
    c.deadline = after(WRITE_SECONDS);
    watch(id, c, EPOLLOUT);
    flush(id, c);
  }

  // After the last answer: shut for writing, the client's further bytes
  // dropped until it closes, LINGER_BYTES or LINGER_SECONDS.
  void linger(uint64_t id, Connection& c) {
    ::shutdown(c.fd, SHUT_WR);
    c.phase = Connection::Phase::Lingering;
    c.in.clear();
    c.dropped = 0;
    c.deadline = after(LINGER_SECONDS);
    watch(id, c, EPOLLIN);
  }

  void drop(uint64_t id, Connection& c) {
    char buffer[16 * 1024];
    for (;;) {
      const ssize_t n = ::recv(c.fd, buffer, sizeof buffer, 0);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && errno == EAGAIN) return;
      if (n <= 0) break;
      c.dropped += static_cast<size_t>(n);
      if (c.dropped >= LINGER_BYTES) break;
    }
    close(id);
  }

  void waitForRequest(uint64_t id, Connection& c) {
    c.phase = Connection::Phase::Reading;
    c.started = c.tokenSeen = c.headWhole = false;
    c.since = Clock::now();
    c.deadline = after(IDLE_SECONDS);
    watch(id, c, EPOLLIN);
    // Part of the next request may have come along with the last one. Those bytes have already
    // left the socket, so epoll would not report them.
    if (!c.in.empty()) readFraming(id, c);
  }

  bool evictOne();
  void accept();
  void readable(uint64_t id, Connection& c);
  void readFraming(uint64_t id, Connection& c);
  void flush(uint64_t id, Connection& c);
  void answered();
  void expire();
  bool serve();
};

// A connection lingering after its last answer is closed, else the one
// that holds no request with the token and waited longest; false when every
// connection holds one.
bool ConnectionGate::Impl::evictOne() {
  for (const auto& [id, c] : connections) {
    if (c.phase == Connection::Phase::Lingering) {
      close(id);
      return true;
    }
  }
  uint64_t oldest = 0;
  Clock::time_point when = Clock::time_point::max();
  for (const auto& [id, c] : connections) {
    if (c.phase == Connection::Phase::Reading && !c.tokenSeen && c.since < when) {
      when = c.since;
      oldest = id;
    }
  }
  if (oldest == 0) return false;
  close(oldest);
  return true;
}

void ConnectionGate::Impl::accept() {
  // At most 64 in a turn, so that a burst does not hold up the connections already open; epoll
  // reports the rest again.
  for (int taken = 0; taken < 64; ++taken) {
    if (connections.size() >= limit && !evictOne()) {
      setListening(false);
      return;
    }
    sockaddr_in address{};
    socklen_t size = sizeof address;
    const int fd = ::accept4(listener, reinterpret_cast<sockaddr*>(&address), &size, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
      if ((errno == EMFILE || errno == ENFILE) && evictOne()) continue;
      return;
    }
    char text[INET_ADDRSTRLEN] = "";
    ::inet_ntop(AF_INET, &address.sin_addr, text, sizeof text);
    const int yes = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    const uint64_t id = nextId++;
    Connection& c = connections[id];
    c.fd = fd;
    c.peer = text;
    waitForRequest(id, c);
  }
}

// Takes one buffer for each event, so a client that sends without pause cannot hold the loop;
// epoll reports what is left in the socket.
void ConnectionGate::Impl::readable(uint64_t id, Connection& c) {
  char buffer[16 * 1024];
  const ssize_t n = ::recv(c.fd, buffer, sizeof buffer, 0);
  if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
    close(id);
    return;
  }
  if (n < 0) return;
  // Only the new bytes are searched. A request line within its limit that comes byte by byte is
  // thus framed once, at its newline, and not at each byte.
  const bool line = std::find(buffer, buffer + n, '\n') != buffer + n;
  c.in.append(buffer, static_cast<size_t>(n));
  if (!c.started) {
    c.started = true;
    c.since = Clock::now();
    c.deadline = after(TOKEN_SECONDS);
  }
  // The framing is looked at again when a line may have ended or the bytes
  // may have outgrown a limit.
  if (line || c.headWhole || c.in.size() > limits.requestLine) readFraming(id, c);
}

// Judges the token as soon as the target is known and before the framing's own verdict, so a
// request that lacks it gets the 403 even if its framing is refused too.
void ConnectionGate::Impl::readFraming(uint64_t id, Connection& c) {
  const Framing f = frameRequest(c.in, limits);
  if (f.targetKnown && !c.tokenSeen) {
    if (!handlers.hasToken(f.target)) {
      refuse(id, c, 403, "this address lacks the viewer's token: open the address that irtemp view printed");
      return;
    }
    c.tokenSeen = true;
    c.started = true;
    // Counted from the first byte, not from now: a token seen after 4 seconds leaves 6 for the
    // rest of the head.
    c.deadline = c.since + std::chrono::seconds(HEAD_SECONDS);
  }
  if (f.state == Framing::State::Refused) {
    refuse(id, c, f.status, f.message);
  } else if (f.state == Framing::State::Whole) {
    c.phase = Connection::Phase::Working;
    watch(id, c, 0);
    std::string request = c.in.substr(0, f.length);
    c.in.erase(0, f.length);
    workers->add({id, std::move(request), c.peer});
  } else if (f.headLength != 0 && !c.headWhole) {
    c.headWhole = true;
    c.deadline = after(BODY_SECONDS);
  }
}

// Writes until all is sent or the socket is full; then the connection stays in Writing, and the
// next EPOLLOUT goes on from sent.
void ConnectionGate::Impl::flush(uint64_t id, Connection& c) {
  while (c.sent < c.out.size()) {
    const ssize_t n = ::send(c.fd, c.out.data() + c.sent, c.out.size() - c.sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) return;
    if (n <= 0) {
      close(id);
      return;
    }
    c.sent += static_cast<size_t>(n);
  }
  c.out = std::string();
  if (c.closeAfter) {
    linger(id, c);
  } else {
    waitForRequest(id, c);
  }
}

void ConnectionGate::Impl::answered() {
  for (Workers::Done& done : workers->finished()) {
    const auto it = connections.find(done.id);
    if (it != connections.end()) send(done.id, it->second, std::move(done.answer), done.close);
  }
}

// Connections past their deadline: closed, with a 408 when a request had
// begun.
void ConnectionGate::Impl::expire() {
  const Clock::time_point now = Clock::now();
  std::vector<uint64_t> late;
  for (const auto& [id, c] : connections) {
    // A Working connection is passed over: the time its handler takes is not the client's delay,
    // and the answer must still find it.
    if (c.phase != Connection::Phase::Working && c.deadline <= now) late.push_back(id);
  }
  for (const uint64_t id : late) {
    Connection& c = connections[id];
    if (c.phase == Connection::Phase::Reading && c.started) {
      refuse(id, c, 408, "the request did not arrive in time");
      // A client that does not take even that answer is closed at once.
      const auto still = connections.find(id);
      // flush() empties out once all is sent, so this is false for a client that took the whole
      // 408, and its connection goes on lingering.
      if (still != connections.end() && still->second.sent < still->second.out.size()) close(id);
    } else {
      close(id);
    }
  }
}

bool ConnectionGate::Impl::serve() {
  poller = ::epoll_create1(EPOLL_CLOEXEC);
  if (poller < 0 || wake < 0 || listener < 0) return false;
  epoll_event e{};
  e.events = EPOLLIN;
  e.data.u64 = UINT64_MAX;
  ::epoll_ctl(poller, EPOLL_CTL_ADD, wake, &e);
  setListening(true);
  // Local to this call, so returning joins the workers while the handlers and wake, which they
  // use, still exist.
  Workers pool(handlers, wake);
  workers = &pool;
  std::vector<epoll_event> events(256);
  while (!stopping) {
    const int n = ::epoll_wait(poller, events.data(), static_cast<int>(events.size()), 100);
    for (int i = 0; i < n && !stopping; ++i) {
      // A connection may have been closed earlier in this batch, by evictOne() for instance. Its
      // id is then no longer found, and cannot reach a newcomer that was given the same
      // descriptor.
      const uint64_t id = events[static_cast<size_t>(i)].data.u64;
      if (id == 0) {
        accept();
      } else if (id == UINT64_MAX) {
        uint64_t count = 0;
        // The eventfd is emptied before the answers are fetched. The other way round, an answer
        // listed in between would lose its wake-up and wait for the next one.
        while (::read(wake, &count, sizeof count) > 0) {
        }
        answered();
      } else if (const auto it = connections.find(id); it != connections.end()) {
        Connection& c = it->second;
        if (c.phase == Connection::Phase::Reading)
          readable(id, c);
        else if (c.phase == Connection::Phase::Writing)
          flush(id, c);
        else if (c.phase == Connection::Phase::Lingering)
          drop(id, c);
      }
    }
    expire();
  }
  workers = nullptr;
  return true;
}

ConnectionGate::ConnectionGate(GateHandlers handlers, FramingLimits limits)
    : m_impl(std::make_unique<Impl>(std::move(handlers), limits)) {}

ConnectionGate::~ConnectionGate() = default;

int ConnectionGate::bind(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  // SO_REUSEADDR lets the viewer start again at once on the port it just
  // left; no SO_REUSEPORT, which would let another process share the port.
  const int yes = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  socklen_t size = sizeof address;
  // getsockname() overwrites address with what the system bound, so a request for port 0 returns
  // the port really chosen.
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 1024) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    ::close(fd);
    return -1;
  }
  m_impl->listener = fd;
  return ntohs(address.sin_port);
}

// A stop() that came first yields true without serving. The flag is not reset, so a stopped gate
// does not serve again.
bool ConnectionGate::run() { return m_impl->stopping || m_impl->serve(); }

void ConnectionGate::stop() {
  m_impl->stopping = true;
  const uint64_t one = 1;
  if (::write(m_impl->wake, &one, sizeof one) < 0) {
    // The loop sees the flag at its next tick.
  }
}

}  // namespace irtemp::view
