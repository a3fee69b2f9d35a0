"""Openings: the stones a game starts from, as x,y offsets from the centre.

A file holds one opening a line, the offsets comma-separated in move order
(Black first), as the common Gomocup match tools read them:
    0,0, 1,0, 2,1
Blanks anywhere are ignored; so are empty lines and text after '#'.
"""

# The eight symmetries of the square, as maps of an offset from the centre.
SYMMETRIES = (
    lambda x, y: (x, y), lambda x, y: (-x, y), lambda x, y: (x, -y), lambda x, y: (-x, -y),
    lambda x, y: (y, x), lambda x, y: (-y, x), lambda x, y: (y, -x), lambda x, y: (-y, -x),
)


def parse_opening(text):
    """The offsets of one opening line as a list of (dx, dy); None for a line
    with no opening (blank or comment). Raises ValueError on bad text."""
    text = text.split("#", 1)[0].replace(" ", "").replace("\t", "").strip().rstrip(",")
    if not text:
        return None
    fields = text.split(",")
    try:
        numbers = [int(f) for f in fields]
    except ValueError:
        raise ValueError("not a list of integers: %r" % text) from None
    if len(numbers) % 2:
        raise ValueError("odd number of coordinates: %r" % text)
    offsets = list(zip(numbers[0::2], numbers[1::2]))
    if len(set(offsets)) != len(offsets):
        raise ValueError("a point is used twice: %r" % text)
    return offsets


def read_openings(path):
    openings = []
    with open(path) as f:
        for number, line in enumerate(f, 1):
            try:
                opening = parse_opening(line)
            except ValueError as e:
                raise ValueError("%s:%d: %s" % (path, number, e)) from None
            if opening is not None:
                openings.append(opening)
    if not openings:
        raise ValueError("%s: no openings" % path)
    return openings


def format_opening(offsets):
    return ", ".join("%d,%d" % p for p in offsets)


def place(offsets, size):
    """Board points of an opening on a size x size board; ValueError when a
    stone falls off the board."""
    centre = size // 2
    points = [(centre + dx, centre + dy) for dx, dy in offsets]
    for x, y in points:
        if not (0 <= x < size and 0 <= y < size):
            raise ValueError("opening %s does not fit a %dx%d board" % (format_opening(offsets), size, size))
    return points


def random_opening(stones, rng):
    """`stones` distinct offsets in the central 5x5."""
    offsets = []
    while len(offsets) < stones:
        point = (rng.randint(-2, 2), rng.randint(-2, 2))
        if point not in offsets:
            offsets.append(point)
    return offsets


def canonical(offsets):
    """The same opening under every symmetry of the board; the least one
    stands for the class, so two openings are equal up to symmetry exactly
    when their canonical forms are."""
    return min([f(x, y) for x, y in offsets] for f in SYMMETRIES)


def standard_renju_openings():
    """The 26 standard Renju openings, derived: Black at the centre, White
    next to it (directly or diagonally), Black's second stone on any free
    point of the central 5x5; one of each class up to symmetry. Returns
    (direct, indirect), each a list of offset lists."""
    families = []
    for white in ((0, -1), (1, -1)):
        classes = {}
        for y in range(-2, 3):
            for x in range(-2, 3):
                if (x, y) not in ((0, 0), white):
                    opening = [(0, 0), white, (x, y)]
                    classes.setdefault(tuple(canonical(opening)), opening)
        families.append(list(classes.values()))
    return families[0], families[1]
