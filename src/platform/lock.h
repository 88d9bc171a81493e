#pragma once

// A mutex and a condition variable that a static object can hold without
// any code running at load time: POSIX threads, or the slim reader/writer
// lock and condition variable of Windows (kernel32 only, so the Windows
// module needs no thread library of the compiler).

#if defined(_WIN32)
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <pthread.h>
#endif

namespace irtemp {

class Mutex {
 public:
  constexpr Mutex() = default;
  Mutex(const Mutex&) = delete;
  Mutex& operator=(const Mutex&) = delete;

  void lock();
  void unlock();

 private:
  friend class ConditionVariable;
#if defined(_WIN32)
  SRWLOCK m_lock = SRWLOCK_INIT;
#else
  pthread_mutex_t m_mutex = PTHREAD_MUTEX_INITIALIZER;
#endif
};

class MutexLock {
 public:
  explicit MutexLock(Mutex& mutex) : m_mutex(mutex) { m_mutex.lock(); }
  ~MutexLock() { m_mutex.unlock(); }
  MutexLock(const MutexLock&) = delete;
  MutexLock& operator=(const MutexLock&) = delete;

 private:
  Mutex& m_mutex;
};

class ConditionVariable {
 public:
  constexpr ConditionVariable() = default;
  ConditionVariable(const ConditionVariable&) = delete;
  ConditionVariable& operator=(const ConditionVariable&) = delete;

  // Releases the locked mutex while it waits, and holds it again on return.
  // May return without a notification: the caller tests its condition in
  // a loop.
  void wait(Mutex& locked);
  void notifyAll();

 private:
#if defined(_WIN32)
  CONDITION_VARIABLE m_condition = CONDITION_VARIABLE_INIT;
#else
  pthread_cond_t m_condition = PTHREAD_COND_INITIALIZER;
#endif
};

}  // namespace irtemp
