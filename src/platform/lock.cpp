/*
 * Forwards to slim reader/writer locks on Windows and to pthreads elsewhere. The caller of wait
 * must hold the mutex, which is released during the sleep and held again on return; wakeups can be
 * spurious, so the awaited condition needs rechecking.
 */
#include "platform/lock.h"

namespace irtemp {

#if defined(_WIN32)

void Mutex::lock() { AcquireSRWLockExclusive(&m_lock); }
void Mutex::unlock() { ReleaseSRWLockExclusive(&m_lock); }

void ConditionVariable::wait(Mutex& locked) { SleepConditionVariableSRW(&m_condition, &locked.m_lock, INFINITE, 0); }
void ConditionVariable::notifyAll() { WakeAllConditionVariable(&m_condition); }

#else

void Mutex::lock() { pthread_mutex_lock(&m_mutex); }
void Mutex::unlock() { pthread_mutex_unlock(&m_mutex); }

void ConditionVariable::wait(Mutex& locked) { pthread_cond_wait(&m_condition, &locked.m_mutex); }
void ConditionVariable::notifyAll() { pthread_cond_broadcast(&m_condition); }

#endif

}  // namespace irtemp
