// The benchmark positions: boards from the engine's games against itself
// on 20 x 20 (random opening stones, then 150 ms per move), recorded with
// Black ('X') to move, by tools/make_bench_positions.py. Each is a move list
// in the form parseBenchMoves (bench.h) reads, the stones column by column.
// Changing them changes the search signature.
#include "protocol/bench_positions.h"

namespace tavlik {

// The include above must stay: a namespace-scope const is private to its file unless an extern
// declaration comes first. More than BENCH_POSITION_COUNT lists do not compile; fewer leave empty
// entries, which parseBenchMoves refuses and runBench skips, so change the count with the lists.
// "Xk10" is an X stone at x = 10, y = 10; columns run from 'a' to 't', rows from 0 to 19. Exactly
// one blank goes between stones and none at either end, or the whole list is refused. Lists may
// share stones: the second is the first plus Xk13 and Ol12.
const std::array<std::string_view, BENCH_POSITION_COUNT> BENCH_POSITIONS = {
    "Og9 Oi11 Oj12 Xk10 Xl10 Xl11",
    "Og9 Oi11 Oj12 Xk10 Xk13 Xl10 Xl11 Ol12",
    "Og12 Oh8 Xk7 Ok11 Xl8 Xl10 Xm9 On10",
    "Og9 Oi11 Oj9 Oj12 Xk10 Xk13 Xl10 Xl11 Ol12 Xm12",
    "Og9 Oi11 Oj9 Oj12 Xk10 Xk13 Xl10 Xl11 Ol12 Xm12 Xn13 Oo14",
    "Og9 Oi11 Oj9 Oj12 Xk10 Xk13 Xl10 Xl11 Ol12 Xl13 Xm12 Om13 Xn13 Oo14",
    "Og12 Oh8 Oj7 Xk7 Ok11 Xl7 Xl8 Ol9 Xl10 Xm7 Xm9 On7 On10 Xo7",
    "Og9 Oh10 Oi11 Oj9 Oj12 Xk10 Xk13 Xl10 Xl11 Ol12 Xl13 Xm12 Om13 Xn13 Xo10 Oo14",
    "Xf8 Og9 Oh10 Oi11 Oj9 Oj12 Xk10 Xk13 Xl10 Xl11 Ol12 Xl13 Xm12 Om13 On11 Xn13 Xo10 Oo14",
    "Og12 Oh8 Oj7 Xk7 Ok11 Xl7 Xl8 Ol9 Xl10 Om6 Xm7 Xm8 Xm9 On7 Xn8 On10 Xo7 Op6",
    "Xf8 Og9 Oh10 Oi11 Oj9 Oj12 Xk10 Ok11 Xk12 Xk13 Xl10 Xl11 Ol12 Xl13 Xm12 Om13 On11 Xn13 Xo10 Oo14",
    "Xf8 Og9 Oh10 Oi11 Oj9 Oj12 Xk10 Ok11 Xk12 Xk13 Xl10 Xl11 Ol12 Xl13 Xm10 Xm12 Om13 On10 On11 Xn13 Xo10 Oo14",
    "Xf8 Og9 Oh10 Oi11 Oj9 Oj12 Xj13 Xk10 Ok11 Xk12 Xk13 Xl10 Xl11 Ol12 Xl13 Xm10 Xm12 Om13 On9 On10 On11 Xn13 Xo10 Oo14",
    "Oc5 Xc6 Xd6 Od7 Xe7 Oe8 Oe9 Xf7 Xf8 Of9 Xf10 Xg5 Xg7 Xg9 Og10 Xh6 Oh8 Oh10 Xh11 Oh13 Oi12 Oj11 Ok10 Xl9",
    "Oc5 Xc6 Xd6 Od7 Xe7 Oe8 Oe9 Of4 Xf7 Xf8 Of9 Xf10 Xg5 Xg7 Xg9 Og10 Xg14 Xh6 Oh8 Oh10 Xh11 Oh13 Oi12 Oj11 Ok10 Xl9",
    "Oc5 Xc6 Xd6 Od7 Xe7 Oe8 Oe9 Of4 Xf7 Xf8 Of9 Xf10 Xg5 Xg7 Xg9 Og10 Xg14 Xh4 Xh6 Oh8 Oh10 Xh11 Oh13 Oi10 Oi12 Oj11 Ok10 Xl9",
    "Oe9 Xf10 Xf13 Xg11 Og12 Og13 Oh10 Xh11 Xh12 Xh13 Oh14 Xh15 Oi7 Xi8 Xi9 Xi10 Xi11 Oi12 Oi14 Xj9 Oj11 Oj13 Ok8 Ok9 Xk11 Ok12 Xl11 Om10",
    "Oc5 Xc6 Xd6 Od7 Xe7 Oe8 Oe9 Of4 Of6 Xf7 Xf8 Of9 Xf10 Xg5 Xg7 Xg9 Og10 Xg14 Xh4 Xh6 Oh8 Oh10 Xh11 Oh13 Oi10 Oi12 Xj10 Oj11 Ok10 Xl9",
    "Oc5 Xc6 Xd6 Od7 Xe7 Oe8 Oe9 Of4 Of6 Xf7 Xf8 Of9 Xf10 Xg5 Xg7 Xg9 Og10 Xg14 Oh3 Xh4 Xh5 Xh6 Oh8 Oh10 Xh11 Oh13 Oi10 Oi12 Xj10 Oj11 Ok10 Xl9",
    "Oc5 Xc6 Xd6 Od7 Xe7 Oe8 Oe9 Of4 Of6 Xf7 Xf8 Of9 Xf10 Xg5 Xg7 Xg9 Og10 Xg14 Oh3 Xh4 Xh5 Xh6 Oh8 Oh10 Xh11 Oh13 Xi5 Oi10 Oi12 Oj4 Xj10 Oj11 Ok10 Xl9",
    "Xc8 Od9 Xd12 Xe8 Xe10 Oe11 Oe12 Oe13 Xe15 Of9 Xf10 Xf11 Xf12 Xf13 Of14 Og10 Og11 Xg12 Og13 Og15 Xh10 Oh11 Oh12 Oh13 Oh14 Xh15 Xi10 Oi12 Xi13 Xj11 Oj12 Xj13 Ol12 Xm11",
    "Oc5 Xc6 Xd6 Od7 Xe7 Oe8 Oe9 Of4 Of5 Of6 Xf7 Xf8 Of9 Xf10 Xg5 Xg7 Xg9 Og10 Xg14 Oh3 Xh4 Xh5 Xh6 Oh8 Oh10 Xh11 Oh13 Xi5 Oi10 Oi12 Oj4 Xj5 Xj10 Oj11 Ok10 Xl9",
    "Og10 Xh9 Xi7 Xi8 Oi9 Xi10 Oj5 Oj6 Xj7 Oj8 Oj9 Xk6 Xk8 Ok9 Ol5 Xl7 Xl8 Ol9 Xl10 Ol12 Xm5 Xm6 Om7 Xm8 Xm9 Om10 Xm11 On5 Xn6 On7 On8 Xn10 Oo7 Xo9 Oo10 Oo11 Xp7 Oq7",
    "Og9 Oh6 Xh8 Oh9 Xi7 Oi8 Xi9 Xi10 Xj3 Oj5 Xj6 Oj7 Xj8 Xj9 Ok2 Xk3 Xk4 Xk5 Xk6 Ok7 Ok8 Xk9 Ok10 Ol4 Ol5 Ol6 Xl7 Ol8 Ol11 Om5 Xm6 Xm7 Xm8 Om9 Xm10 Xn7 On9 Oo8",
    "Og10 Xh7 Xh9 Xi7 Xi8 Oi9 Xi10 Oj5 Oj6 Xj7 Oj8 Oj9 Xk6 Ok7 Xk8 Ok9 Ol5 Xl7 Xl8 Ol9 Xl10 Ol12 Xm5 Xm6 Om7 Xm8 Xm9 Om10 Xm11 On5 Xn6 On7 On8 Xn10 Oo7 Xo9 Oo10 Oo11 Xp7 Oq7",
    "Xf7 Og7 Og10 Xh7 Xh9 Xi7 Xi8 Oi9 Xi10 Oj5 Oj6 Xj7 Oj8 Oj9 Xk6 Ok7 Xk8 Ok9 Ol5 Xl7 Xl8 Ol9 Xl10 Ol12 Xm5 Xm6 Om7 Xm8 Xm9 Om10 Xm11 On5 Xn6 On7 On8 Xn10 Oo7 Xo9 Oo10 Oo11 Xp7 Oq7",
    "Of6 Xg7 Og9 Oh6 Xh8 Oh9 Xi7 Oi8 Xi9 Xi10 Xj3 Oj5 Xj6 Oj7 Xj8 Xj9 Ok2 Xk3 Xk4 Xk5 Xk6 Ok7 Ok8 Xk9 Ok10 Xl3 Ol4 Ol5 Ol6 Xl7 Ol8 Ol11 Om3 Om5 Xm6 Xm7 Xm8 Om9 Xm10 Xn7 On9 Oo8",
    "Oe6 Xf7 Og7 Xg8 Og10 Xh7 Xh9 Xi7 Xi8 Oi9 Xi10 Oj5 Oj6 Xj7 Oj8 Oj9 Xk6 Ok7 Xk8 Ok9 Ol5 Xl7 Xl8 Ol9 Xl10 Ol12 Xm5 Xm6 Om7 Xm8 Xm9 Om10 Xm11 On5 Xn6 On7 On8 Xn10 Oo7 Xo9 Oo10 Oo11 Xp7 Oq7",
    "Of6 Xg7 Og9 Oh6 Xh8 Oh9 Xi7 Oi8 Xi9 Xi10 Xj3 Oj5 Xj6 Oj7 Xj8 Xj9 Ok2 Xk3 Xk4 Xk5 Xk6 Ok7 Ok8 Xk9 Ok10 Xl3 Ol4 Ol5 Ol6 Xl7 Ol8 Ol11 Om3 Om5 Xm6 Xm7 Xm8 Om9 Xm10 On4 Xn7 On9 Oo6 Oo8 Xo9 Xp5",
    "Of6 Xg7 Og9 Oh6 Xh8 Oh9 Xi7 Oi8 Xi9 Xi10 Xj3 Oj5 Xj6 Oj7 Xj8 Xj9 Ok2 Xk3 Xk4 Xk5 Xk6 Ok7 Ok8 Xk9 Ok10 Ok11 Xl3 Ol4 Ol5 Ol6 Xl7 Ol8 Ol11 Om3 Om5 Xm6 Xm7 Xm8 Om9 Xm10 On4 Xn7 On9 Xo3 Oo6 Oo8 Xo9 Xp5",
    "Xg7 Xh11 Oi5 Xi8 Oi10 Oi15 Oj6 Xj7 Oj8 Oj9 Xj11 Oj13 Xj14 Ok5 Ok7 Xk10 Ok11 Xk13 Xk14 Xl6 Xl7 Ol8 Ol9 Xl10 Xl11 Xl12 Ol13 Om6 Xm7 Om8 Xm9 Xm10 Om13 On6 Xn7 Xn8 On10 On11 Xo6 Xo7 Oo8 Oo9 Xp5 Op6 Op7 Xp8 Xp10 Oq7",
    "Of6 Xg7 Og9 Og10 Oh6 Xh8 Oh9 Xi7 Oi8 Xi9 Xi10 Xj3 Oj5 Xj6 Oj7 Xj8 Xj9 Xj12 Ok2 Xk3 Xk4 Xk5 Xk6 Ok7 Ok8 Xk9 Ok10 Ok11 Xl3 Ol4 Ol5 Ol6 Xl7 Ol8 Ol11 Om3 Om5 Xm6 Xm7 Xm8 Om9 Xm10 On4 Xn7 On9 Xo3 Oo6 Oo8 Xo9 Xp5",
    "Of6 Xf11 Xg7 Og9 Og10 Oh6 Xh8 Oh9 Xi7 Oi8 Xi9 Xi10 Xj3 Oj5 Xj6 Oj7 Xj8 Xj9 Xj12 Ok2 Xk3 Xk4 Xk5 Xk6 Ok7 Ok8 Xk9 Ok10 Ok11 Ol2 Xl3 Ol4 Ol5 Ol6 Xl7 Ol8 Ol11 Om3 Om5 Xm6 Xm7 Xm8 Om9 Xm10 On4 Xn7 On9 Xo3 Oo6 Oo8 Xo9 Xp5",
    "Xg7 Xh4 Xh8 Xh11 Oi5 Oi7 Xi8 Oi10 Oi15 Oj6 Xj7 Oj8 Oj9 Xj11 Oj13 Xj14 Ok5 Ok6 Ok7 Xk10 Ok11 Xk13 Xk14 Xl6 Xl7 Ol8 Ol9 Xl10 Xl11 Xl12 Ol13 Om6 Xm7 Om8 Xm9 Xm10 Om13 On6 Xn7 Xn8 On10 On11 Xo6 Xo7 Oo8 Oo9 Xp5 Op6 Op7 Xp8 Xp10 Oq7",
    "Of6 Xf11 Xg7 Og9 Og10 Oh6 Xh8 Oh9 Xi7 Oi8 Xi9 Xi10 Oj2 Xj3 Oj5 Xj6 Oj7 Xj8 Xj9 Xj12 Ok2 Xk3 Xk4 Xk5 Xk6 Ok7 Ok8 Xk9 Ok10 Ok11 Ol2 Xl3 Ol4 Ol5 Ol6 Xl7 Ol8 Ol11 Om3 Om5 Xm6 Xm7 Xm8 Om9 Xm10 On4 Xn7 On9 Xo3 Xo5 Oo6 Oo8 Xo9 Xp5",
    "Of6 Xf11 Xg7 Og9 Og10 Oh6 Xh8 Oh9 Xi7 Oi8 Xi9 Xi10 Oj2 Xj3 Oj5 Xj6 Oj7 Xj8 Xj9 Oj10 Xj11 Xj12 Ok2 Xk3 Xk4 Xk5 Xk6 Ok7 Ok8 Xk9 Ok10 Ok11 Ol2 Xl3 Ol4 Ol5 Ol6 Xl7 Ol8 Ol11 Om3 Om5 Xm6 Xm7 Xm8 Om9 Xm10 On4 Xn7 On9 Xo3 Xo5 Oo6 Oo8 Xo9 Xp5",
    "Of6 Xf11 Xg7 Og9 Og10 Oh5 Oh6 Xh8 Oh9 Xi7 Oi8 Xi9 Xi10 Oj2 Xj3 Oj5 Xj6 Oj7 Xj8 Xj9 Oj10 Xj11 Xj12 Ok2 Xk3 Xk4 Xk5 Xk6 Ok7 Ok8 Xk9 Ok10 Ok11 Ol2 Xl3 Ol4 Ol5 Ol6 Xl7 Ol8 Ol11 Xm2 Om3 Om5 Xm6 Xm7 Xm8 Om9 Xm10 On4 Xn7 On9 Xo3 Xo5 Oo6 Oo8 Xo9 Xp5",
    "Xg7 Xh4 Xh5 Oh6 Xh8 Xh11 Oi5 Oi7 Xi8 Oi10 Oi15 Oj5 Oj6 Xj7 Oj8 Oj9 Xj11 Oj13 Xj14 Xk4 Ok5 Ok6 Ok7 Xk8 Ok9 Xk10 Ok11 Xk13 Xk14 Xl6 Xl7 Ol8 Ol9 Xl10 Xl11 Xl12 Ol13 Om6 Xm7 Om8 Xm9 Xm10 Om13 On6 Xn7 Xn8 On10 On11 Xo6 Xo7 Oo8 Oo9 Xp5 Op6 Op7 Xp8 Xp10 Oq7",
    "Of6 Xf11 Xg7 Og9 Og10 Oh5 Oh6 Xh8 Oh9 Xi7 Oi8 Xi9 Xi10 Oj2 Xj3 Oj5 Xj6 Oj7 Xj8 Xj9 Oj10 Xj11 Xj12 Ok2 Xk3 Xk4 Xk5 Xk6 Ok7 Ok8 Xk9 Ok10 Ok11 Ol2 Xl3 Ol4 Ol5 Ol6 Xl7 Ol8 Ol11 Xm2 Om3 Om5 Xm6 Xm7 Xm8 Om9 Xm10 Xn1 On4 Xn7 On9 Oo0 Xo3 Xo5 Oo6 Oo8 Xo9 Xp5",
};

}  // namespace tavlik
