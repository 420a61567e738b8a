/*
 * Decodes a symbol by searching the current context, stepping to shorter suffix contexts after an
 * escape, and then changing the model to match. decodeSymbol starts in minContext_; a successful
 * search leaves its result in foundState_, and the update for that kind of search raises the
 * frequencies and chooses the context for the next symbol. A state's successor is either a context
 * or a position in the text that becomes a context only when needed. Full memory empties the model
 * through restartModel, while a failed invariant sets broken_, which ends decoding until start.
 */
#include "platform/unrar/rar29/PpmModel.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace zud::rar29 {

namespace {

constexpr unsigned kMaxFreq = 124;
constexpr unsigned kIntBits = 7;
constexpr unsigned kPeriodBits = 7;
constexpr unsigned kBinScaleBits = kIntBits + kPeriodBits;
constexpr uint32_t kBinScale = 1u << kBinScaleBits;
constexpr int kEscape = -2;  // the symbol is not in the context: go on with its suffix

constexpr uint8_t kExpEscape[16] = {25, 14, 9, 7, 5, 5, 4, 4, 4, 3, 3, 3, 2, 2, 2, 2};
constexpr uint16_t kInitBinEscape[8] = {0x3CDD, 0x1F3F, 0x59BF, 0x48F3,
                                        0x64A1, 0x5ABC, 0x6632, 0x6051};

// The rounded 1/128 part of a probability. For 8192 it is (8192 + 32) >> 7 = 64, so a hit in
// decodeBinary adds 128 - 64 = 64 and a miss takes 64 away.
unsigned binaryMean(unsigned probability) {
  return (probability + (1u << (kPeriodBits - 2))) >> kPeriodBits;
}

}  // namespace

PpmModel::PpmModel() {
  ns2BinIndex_[0] = 0;
  ns2BinIndex_[1] = 2;
  std::fill(ns2BinIndex_.begin() + 2, ns2BinIndex_.begin() + 11, 4);
  std::fill(ns2BinIndex_.begin() + 11, ns2BinIndex_.end(), 6);

  // Classes of 1, 1, 1, 1, 2, 3, 4, ... counts of symbols for the SEE rows.
  unsigned row = 0;
  // From index 3 on, each row covers one index more than the row before: 4 and 5 share row 4, 6 to
  // 8 share row 5, and the last 22 share row 24, the last of the 25 rows of see_.
  unsigned left = 1;
  unsigned step = 1;
  for (unsigned i = 0; i < 256; ++i) {
    ns2Index_[i] = static_cast<uint8_t>(row);
    if (i < 3) {
      ++row;
    } else if (--left == 0) {
      ++row;
      left = ++step;
    }
  }

  // The 8 is a column offset into see_ and binSumm_, not a truth value.
  for (unsigned i = 0; i < 256; ++i) hb2Flag_[i] = i < 0x40 ? 0 : 8;
}

void PpmModel::start(unsigned maxOrder) {
  maxOrder_ = maxOrder;
  broken_ = false;
  initEsc_ = 0;
  // A shift already at kPeriodBits keeps decodeMasked from adapting the count and shift of this
  // entry.
  dummySee_ = See{0, kPeriodBits, 64};
  restartModel();
}

// Also runs in the middle of decoding when an allocation fails. Every context is lost, but the
// symbol just decoded is still returned and the next one starts from the root.
void PpmModel::restartModel() {
  memory_.restart();
  charMask_.fill(0);
  maskStamp_ = 0;

  orderFall_ = maxOrder_;
  // The run length starts below zero, at -7 for order 6 and at -13 for orders of 12 and more; its
  // sign selects half of the columns in decodeBinary.
  runLength_ = initRunLength_ = -static_cast<int32_t>(std::min(maxOrder_, 12u)) - 1;
  prevSuccess_ = 0;

  // The root: every byte once, one escape.
  Context* root = context(memory_.allocContext());
  // Suffix 0 marks the root, and the walks up the suffixes stop there.
  root->suffix = 0;
  root->numStats = 256;
  root->summFreq = 257;
  root->stats = memory_.allocUnits(256 / 2);
  State* symbols = states(root);
  for (unsigned i = 0; i < 256; ++i) {
    symbols[i].symbol = static_cast<uint8_t>(i);
    symbols[i].freq = 1;
    setSuccessor(&symbols[i], 0);
  }
  foundState_ = symbols;
  minContext_ = maxContext_ = root;

  for (unsigned i = 0; i < 128; ++i) {
    for (unsigned k = 0; k < 8; ++k) {
      // The row is the frequency less one, so a frequent symbol starts with a higher probability:
      // for k = 0 row 0 gets 16384 - 15581 / 2 = 8594 and row 127 gets 16264.
      const auto value = static_cast<uint16_t>(kBinScale - kInitBinEscape[k] / (i + 2));
      for (unsigned m = 0; m < 64; m += 8) binSumm_[i][k + m] = value;
    }
  }
  for (unsigned i = 0; i < 25; ++i) {
    for (See& see : see_[i]) see = See{static_cast<uint16_t>((5 * i + 10) << (kPeriodBits - 4)), kPeriodBits - 4, 4};
  }
}

int PpmModel::decodeSymbol(PpmRangeDecoder& coder) {
  if (broken_) return -1;
  int symbol = minContext_->numStats != 1 ? decodeFirst(coder) : decodeBinary(coder);
  if (symbol == kEscape) symbol = decodeMasked(coder);
  // The update that follows a found symbol can set broken_ too, and the symbol is then withheld.
  if (broken_) return -1;
  return symbol;
}

// Finds the symbol whose share of the cumulative frequencies holds the count. With frequencies 5,
// 3, 2 and summFreq 12, a count of 6 falls in 5..7 and gives the second symbol, while 10 and 11
// are the escape.
int PpmModel::decodeFirst(PpmRangeDecoder& coder) {
  Context* context = minContext_;
  State* state = states(context);
  const uint32_t count = coder.threshold(context->summFreq);
  uint32_t high = state->freq;
  if (count < high) {
    coder.decode(0, high);
    foundState_ = state;
    const uint8_t symbol = state->symbol;
    updateFirst();
    return symbol;
  }
  prevSuccess_ = 0;
  for (unsigned left = context->numStats - 1u; left != 0; --left) {
    ++state;
    high += state->freq;
    if (high > count) {
      coder.decode(high - state->freq, state->freq);
      foundState_ = state;
      const uint8_t symbol = state->symbol;
      updateFound();
      return symbol;
    }
  }
  if (count >= context->summFreq) return -1;
  // foundState_ still belongs to the previous symbol here, since an escape finds none.
  hiBitsFlag_ = hb2Flag_[foundState_->symbol];
  coder.decode(high, context->summFreq - high);
  startMask();
  for (State* seen = states(context); seen <= state; ++seen) mask(seen->symbol);
  return kEscape;
}

int PpmModel::decodeBinary(PpmRangeDecoder& coder) {
  Context* context = minContext_;
  State* state = oneState(context);
  const unsigned row = state->freq - 1u;
  if (row >= 128 || context->suffix == 0) {
    broken_ = true;
    return -1;
  }
  hiBitsFlag_ = hb2Flag_[foundState_->symbol];
  // The column adds 1 for a previous success, 0 to 6 for the size of the suffix context, 8 and 16
  // for high previous and present symbols, and 32 while runLength_ is negative, so it never
  // exceeds 63.
  uint16_t& probability =
      binSumm_[row][prevSuccess_ + ns2BinIndex_[this->context(context->suffix)->numStats - 1u] +
                    hiBitsFlag_ + 2u * hb2Flag_[state->symbol] + ((runLength_ >> 26) & 0x20)];
  if (coder.thresholdBits(kBinScaleBits) < probability) {
    coder.decode(0, probability);
    probability = static_cast<uint16_t>(probability + (1u << kIntBits) - binaryMean(probability));
    foundState_ = state;
    const uint8_t symbol = state->symbol;
    updateBinary();
    return symbol;
  }
  coder.decode(probability, kBinScale - probability);
  probability = static_cast<uint16_t>(probability - binaryMean(probability));
  // The probability has 14 bits, so the shift leaves an index of 0 to 15. updateModel uses the
  // result as the escape share when this context gets its second symbol.
  initEsc_ = kExpEscape[probability >> 10];
  startMask();
  mask(state->symbol);
  prevSuccess_ = 0;
  return kEscape;
}

int PpmModel::decodeMasked(PpmRangeDecoder& coder) {
  Context* context = minContext_;
  for (;;) {
    // A shorter context holds all symbols of the longer one, so the number masked equals the size
    // of the context just left. A suffix of equal size offers nothing new and is skipped, though
    // it still counts in orderFall_.
    const unsigned numMasked = context->numStats;
    do {
      ++orderFall_;
      if (context->suffix == 0) return -1;
      context = this->context(context->suffix);
    } while (context->numStats == numMasked);
    minContext_ = context;
    if (context->numStats < numMasked) {
      broken_ = true;
      return -1;
    }

    // The symbols of this context that the longer contexts did not offer.
    const unsigned unmasked = context->numStats - numMasked;
    State* state = states(context);
    const State* end = state + context->numStats;
    uint32_t high = 0;
    for (unsigned found = 0; found != unmasked; ++state) {
      if (state == end) {
        broken_ = true;
        return -1;
      }
      // Without a branch: the slot is overwritten unless the symbol counts.
      const unsigned counts = masked(state->symbol) ? 0 : 1;
      candidates_[found] = state;
      found += counts;
      high += state->freq & (0u - counts);
    }

    uint32_t escapeFreq;
    See* see = escapeEstimate(numMasked, escapeFreq);
    const uint32_t total = high + escapeFreq;
    const uint32_t count = coder.threshold(total);
    if (count < high) {
      unsigned i = 0;
      uint32_t sum = candidates_[0]->freq;
      while (sum <= count) sum += candidates_[++i]->freq;
      state = candidates_[i];
      coder.decode(sum - state->freq, state->freq);
      // After enough hits the estimate adapts more slowly: from shift 3 and count 4, the fourth
      // hit doubles summ, sets the count to 24 and the shift to 4. Doubling summ along with the
      // shift leaves the mean unchanged.
      if (see->shift < kPeriodBits && --see->count == 0) {
        see->summ = static_cast<uint16_t>(see->summ << 1);
        see->count = static_cast<uint8_t>(3u << see->shift++);
      }
      foundState_ = state;
      const uint8_t symbol = state->symbol;
      updateMasked();
      return symbol;
    }
    if (count >= total) return -1;
    coder.decode(high, total - high);
    // escapeEstimate has already taken the mean out of summ; only an escape adds the total back,
    // which raises later estimates.
    see->summ = static_cast<uint16_t>(see->summ + total);
    for (unsigned i = 0; i < unmasked; ++i) mask(candidates_[i]->symbol);
  }
}

PpmModel::See* PpmModel::escapeEstimate(unsigned numMasked, uint32_t& escapeFreq) {
  const Context* context = minContext_;
  // The root starts with all 256 symbols, so this case also keeps the lookup below from following
  // its suffix of 0.
  if (context->numStats == 256) {
    escapeFreq = 1;
    return &dummySee_;
  }
  const unsigned numStats = context->numStats;
  const unsigned nonMasked = numStats - numMasked;
  const auto suffixGrowth = static_cast<unsigned>(this->context(context->suffix)->numStats - numStats);
  See* see = &see_[ns2Index_[nonMasked - 1]][(nonMasked < suffixGrowth) +
                                              2u * (context->summFreq < 11 * numStats) +
                                              4u * (numMasked > nonMasked) + hiBitsFlag_];
  const unsigned mean = see->summ >> see->shift;
  see->summ = static_cast<uint16_t>(see->summ - mean);
  // The escape must keep at least one part of the range, even when the mean is 0.
  escapeFreq = mean + (mean == 0);
  return see;
}

// A new stamp unmasks all symbols without touching the table. When the 8-bit stamp wraps to 0, old
// entries could match again, so the table is cleared and stamping resumes at 1.
void PpmModel::startMask() {
  if (++maskStamp_ == 0) {
    charMask_.fill(0);
    maskStamp_ = 1;
  }
}

void PpmModel::updateFirst() {
  // Success here means that the symbol held more than half of summFreq, measured before the
  // additions below.
  prevSuccess_ = 2u * foundState_->freq > minContext_->summFreq;
  runLength_ += static_cast<int32_t>(prevSuccess_);
  minContext_->summFreq = static_cast<uint16_t>(minContext_->summFreq + 4);
  foundState_->freq = static_cast<uint8_t>(foundState_->freq + 4);
  if (foundState_->freq > kMaxFreq) rescale();
  nextContext();
}

void PpmModel::updateFound() {
  State* state = foundState_;
  state->freq = static_cast<uint8_t>(state->freq + 4);
  minContext_->summFreq = static_cast<uint16_t>(minContext_->summFreq + 4);
  // The symbol is not the first, as decodeFirst sends that one to updateFirst, so state[-1]
  // exists. Without a swap the frequency is no higher than its neighbour's, and no rescale is
  // needed.
  if (state[0].freq > state[-1].freq) {
    std::swap(state[0], state[-1]);
    foundState_ = --state;
    if (state->freq > kMaxFreq) rescale();
  }
  nextContext();
}

void PpmModel::updateBinary() {
  // The limit of 128 keeps the row in decodeBinary, the frequency less one, within binSumm_.
  if (foundState_->freq < 128) ++foundState_->freq;
  prevSuccess_ = 1;
  ++runLength_;
  nextContext();
}

void PpmModel::updateMasked() {
  minContext_->summFreq = static_cast<uint16_t>(minContext_->summFreq + 4);
  foundState_->freq = static_cast<uint8_t>(foundState_->freq + 4);
  if (foundState_->freq > kMaxFreq) rescale();
  runLength_ = initRunLength_;
  // An escape came before, so orderFall_ is not 0 and the shortcut in nextContext cannot apply.
  updateModel();
}

void PpmModel::nextContext() {
  const uint32_t successor = successorOf(foundState_);
  // A successor above the end of the text is a finished context and can be entered directly; one
  // at or below it is a text position that updateModel has to turn into a context.
  if (orderFall_ == 0 && successor > memory_.text()) {
    minContext_ = maxContext_ = context(successor);
  } else {
    updateModel();
  }
}

PpmModel::State* PpmModel::findSymbol(Context* context, uint8_t symbol) {
  State* state = states(context);
  for (const State* end = state + context->numStats; state != end; ++state) {
    if (state->symbol == symbol) return state;
  }
  return nullptr;
}

void PpmModel::updateModel() {
  State* found = foundState_;
  const uint8_t symbol = found->symbol;
  uint32_t foundSuccessor = successorOf(found);

  // The symbol gains weight in the next shorter context as well.
  if (found->freq < kMaxFreq / 4 && minContext_->suffix != 0) {
    Context* suffix = context(minContext_->suffix);
    if (suffix->numStats == 1) {
      State* state = oneState(suffix);
      if (state->freq < 32) ++state->freq;
    } else {
      State* state = states(suffix);
      if (state->symbol != symbol) {
        state = findSymbol(suffix, symbol);
        if (state == nullptr) {
          broken_ = true;
          return;
        }
        if (state[0].freq >= state[-1].freq) {
          std::swap(state[0], state[-1]);
          --state;
        }
      }
      // A frequency below 115 ends at 116 at most, so this addition never calls for a rescale.
      if (state->freq < kMaxFreq - 9) {
        state->freq = static_cast<uint8_t>(state->freq + 2);
        suffix->summFreq = static_cast<uint16_t>(suffix->summFreq + 2);
      }
    }
  }

  // The symbol was found at full order, so no longer context has to learn it; its successor only
  // has to become a real context.
  if (orderFall_ == 0) {
    Context* created = createSuccessors(true);
    if (broken_) return;
    // Null without broken_ means that the memory ran out, not that the data are damaged.
    if (created == nullptr) {
      restartModel();
      return;
    }
    minContext_ = maxContext_ = created;
    setSuccessor(foundState_, ref(created));
    return;
  }

  if (!memory_.appendText(symbol)) {
    restartModel();
    return;
  }
  // The place where the next symbol will be written serves as successor until a context is built
  // for it.
  uint32_t successor = memory_.text();
  if (foundSuccessor != 0) {
    if (foundSuccessor <= successor) {
      Context* created = createSuccessors(false);
      if (broken_) return;
      if (created == nullptr) {
        restartModel();
        return;
      }
      foundSuccessor = ref(created);
    }
    // Once full order is reached, the new states can point straight at the finished context, and
    // the text byte just added is dropped if there are such states.
    if (--orderFall_ == 0) {
      successor = foundSuccessor;
      if (maxContext_ != minContext_) memory_.dropLastText();
    }
  } else {
    // The root's states start without a successor. The model then stays in the present context,
    // and orderFall_ is not reduced.
    setSuccessor(found, successor);
    foundSuccessor = ref(minContext_);
  }

  // The contexts the symbol escaped from learn it.
  const unsigned ns = minContext_->numStats;
  // The weight of the other symbols, each counted one less, plus the escape share.
  const uint32_t s0 = minContext_->summFreq - ns - (found->freq - 1u);
  unsigned depth = 0;
  for (Context* c = maxContext_; c != minContext_; c = context(c->suffix)) {
    if (++depth > kMaxOrder) {
      broken_ = true;
      return;
    }
    const unsigned ns1 = c->numStats;
    if (ns1 != 1) {
      // A unit holds two states, so an even count means that the last unit is full and the next
      // symbol needs room first.
      if ((ns1 & 1) == 0) {
        const uint32_t moved = memory_.expandUnits(c->stats, ns1 >> 1);
        if (moved == 0) {
          restartModel();
          return;
        }
        c->stats = moved;
      }
      c->summFreq = static_cast<uint16_t>(c->summFreq + (2 * ns1 < ns) +
                                          2 * ((4 * ns1 <= ns) & (c->summFreq <= 8 * ns1)));
    } else {
      const uint32_t block = memory_.allocUnits(1);
      if (block == 0) {
        restartModel();
        return;
      }
      auto* state = reinterpret_cast<State*>(memory_.at(block));
      *state = *oneState(c);
      // The single state lies over summFreq and stats, so it has to be copied out before either
      // field is written.
      c->stats = block;
      state->freq = state->freq < kMaxFreq / 4 - 1 ? static_cast<uint8_t>(state->freq * 2)
                                                   : static_cast<uint8_t>(kMaxFreq - 4);
      c->summFreq = static_cast<uint16_t>(state->freq + initEsc_ + (ns > 3));
    }
    // The new frequency, 1 to 7, follows the symbol's weight where it was found. With found->freq
    // 3, summFreq 10 and s0 6, cf is 96 and sf 16; 96 is not below 6 * 16, so the symbol gets 4.
    // With found->freq 2, cf is 64 and it gets 3.
    uint32_t cf = 2u * found->freq * (c->summFreq + 6u);
    const uint32_t sf = s0 + c->summFreq;
    if (cf < 6 * sf) {
      cf = 1 + (cf > sf) + (cf >= 4 * sf);
      c->summFreq = static_cast<uint16_t>(c->summFreq + 3);
    } else {
      cf = 4 + (cf >= 9 * sf) + (cf >= 12 * sf) + (cf >= 15 * sf);
      c->summFreq = static_cast<uint16_t>(c->summFreq + cf);
    }
    State* added = states(c) + ns1;
    setSuccessor(added, successor);
    added->symbol = symbol;
    added->freq = static_cast<uint8_t>(cf);
    c->numStats = static_cast<uint16_t>(ns1 + 1);
  }
  maxContext_ = minContext_ = context(foundSuccessor);
}

// Builds a one-symbol context for each state whose successor is still the same text position. The
// states are collected from the longest context to the shortest and served in reverse, so that
// each new context has its suffix ready. With `skip` the caller links foundState_ itself.
PpmModel::Context* PpmModel::createSuccessors(bool skip) {
  Context* c = minContext_;
  const uint32_t upBranch = successorOf(foundState_);
  const uint8_t symbol = foundState_->symbol;
  State* chain[kMaxOrder];
  unsigned length = 0;
  if (!skip) chain[length++] = foundState_;

  // Up the suffixes while they lead to the same place in the text.
  while (c->suffix != 0) {
    c = context(c->suffix);
    State* state = c->numStats != 1 ? findSymbol(c, symbol) : oneState(c);
    if (state == nullptr || length == kMaxOrder) {
      broken_ = true;
      return nullptr;
    }
    const uint32_t successor = successorOf(state);
    // A different successor is a context already built for this symbol, and the new ones hang
    // below it.
    if (successor != upBranch) {
      c = context(successor);
      if (length == 0) return c;
      break;
    }
    chain[length++] = state;
  }
  if (length == 0) return c;
  if (upBranch == 0 || upBranch >= memory_.unitsStart()) {
    broken_ = true;
    return nullptr;
  }

  // The new contexts start with the symbol that followed in the text.
  State up;
  up.symbol = *memory_.at(upBranch);
  setSuccessor(&up, upBranch + 1);
  if (c->numStats == 1) {
    up.freq = oneState(c)->freq;
  } else {
    const State* state = findSymbol(c, up.symbol);
    const uint32_t cf = state ? state->freq - 1u : 0;
    const uint32_t s0 = c->summFreq - c->numStats - cf;
    if (state == nullptr || (2 * cf > s0 && s0 == 0)) {
      broken_ = true;
      return nullptr;
    }
    // With cf 4 and s0 12, 2 * 4 <= 12 and 5 * 4 > 12 give 2; with cf 8 and s0 8 the quotient is
    // 39 / 16 = 2, which gives 3.
    up.freq = static_cast<uint8_t>(1 + (2 * cf <= s0 ? (5 * cf > s0) : (2 * cf + 3 * s0 - 1) / (2 * s0)));
  }

  do {
    const uint32_t created = memory_.allocContext();
    if (created == 0) return nullptr;
    Context* child = context(created);
    child->numStats = 1;
    *oneState(child) = up;
    child->suffix = ref(c);
    setSuccessor(chain[--length], created);
    c = child;
  } while (length != 0);
  return c;
}

// Halves the frequencies of minContext_ once one has passed kMaxFreq, with the found state moved
// to the front and the rest kept in falling order.
void PpmModel::rescale() {
  Context* context = minContext_;
  State* stats = states(context);
  State* state = foundState_;
  {
    const State moved = *state;
    for (; state != stats; --state) state[0] = state[-1];
    *state = moved;
  }
  // The loop below subtracts the other old frequencies too, so that only the escape share remains.
  uint32_t escapeFreq = context->summFreq - state->freq;
  // Below full order the halving rounds up and no symbol drops to 0; at full order a frequency of
  // 1 becomes 0 and the symbol is removed.
  const unsigned adder = orderFall_ != 0;
  state->freq = static_cast<uint8_t>((state->freq + 4 + adder) >> 1);
  uint32_t sumFreq = state->freq;

  for (unsigned left = context->numStats - 1u; left != 0; --left) {
    ++state;
    escapeFreq -= state->freq;
    state->freq = static_cast<uint8_t>((state->freq + adder) >> 1);
    sumFreq += state->freq;
    if (state[0].freq > state[-1].freq) {
      const State moved = *state;
      State* slot = state;
      do {
        slot[0] = slot[-1];
      } while (--slot != stats && moved.freq > slot[-1].freq);
      *slot = moved;
    }
  }

  // The falling order puts the zeros at the end, so looking at the last state is enough. Each
  // removed symbol adds one to the escape share.
  if (state->freq == 0) {
    const unsigned numStats = context->numStats;
    unsigned zeros = 0;
    do {
      ++zeros;
    } while ((--state)->freq == 0);
    escapeFreq += zeros;
    context->numStats = static_cast<uint16_t>(numStats - zeros);
    if (context->numStats == 1) {
      // The survivor is copied before its block is freed. It is halved along with the escape
      // share: 60 with a share of 5 goes to 30 and then 15 while the share goes 5, 2, 1.
      State only = *stats;
      do {
        only.freq = static_cast<uint8_t>(only.freq - (only.freq >> 1));
        escapeFreq >>= 1;
      } while (escapeFreq > 1);
      memory_.freeUnits(ref(stats), (numStats + 1) >> 1);
      *(foundState_ = oneState(context)) = only;
      return;
    }
    const unsigned oldUnits = (numStats + 1) >> 1;
    const unsigned newUnits = (context->numStats + 1u) >> 1;
    if (oldUnits != newUnits) context->stats = memory_.shrinkUnits(ref(stats), oldUnits, newUnits);
  }
  context->summFreq = static_cast<uint16_t>(sumFreq + escapeFreq - (escapeFreq >> 1));
  // shrinkUnits may have moved the states, so the pointer is taken again.
  foundState_ = states(context);
}

}  // namespace zud::rar29
